#include "platform/label.h"

#include <QPainter>

#include "platform/accessibility.h"
#include "platform/handler_guard.h"
#include "platform/panel.h"

namespace platform {
namespace {

// Disabled captions are drawn at this opacity over their panel, so a disabled button reads as
// one that does nothing.
constexpr int kDisabledAlpha = 96;

}  // namespace

QString PlainCaption(const QString& text, bool showAccelChar) {
    if (!showAccelChar) return text;
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 >= text.size()) break;  // a trailing lone "&" is not drawn
            ++i;                              // "&&" keeps the second, "&x" keeps x
        }
        plain += text[i];
    }
    return plain;
}

// A stand-in for a spoken label: it covers the label, draws nothing, lets the mouse through to
// the label and can hold the keyboard focus, which a screen reader follows.
class LabelVoice : public QWidget {
    Q_OBJECT
  public:
    explicit LabelVoice(Label* label) : QWidget(label) {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(label->rect());
    }

    // Takes a new text to be read by. While it holds the focus the text waits until the focus
    // moves on: a reader takes a new name of the object it is on as news to speak, and then
    // the name would be heard before the text that the focus is about to bring.
    void carry(const QString& text) {
        if (hasFocus()) {
            waiting_ = text;
            hasWaiting_ = true;
            return;
        }
        setAccessibleName(text);
    }

    // Hides the stand-in and forgets its text: a hidden object is still in the accessibility
    // tree, and a hidden answer must not be found there.
    void retire() {
        hide();
        hasWaiting_ = false;
        waiting_.clear();
        setAccessibleName(QString());
    }

  protected:
    void paintEvent(QPaintEvent*) override {}
    void focusOutEvent(QFocusEvent* event) override {
        if (hasWaiting_) {
            hasWaiting_ = false;
            setAccessibleName(waiting_);
        }
        QWidget::focusOutEvent(event);
    }

  private:
    QString waiting_;
    bool hasWaiting_ = false;
};

Label::Label(QWidget* parent) : QWidget(parent) {
    InstallAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
}

void Label::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    updateAccessibleName();
    update();
}

QString Label::plainText() const { return PlainCaption(text_, showAccelChar_); }

void Label::updateAccessibleName() {
    const QString name = plainText();
    if (isSpoken()) {
        voices_[current_]->carry(name);
    } else {
        setAccessibleName(name);
    }
    // A caption label speaks for the button panel it covers.
    if (auto* panel = qobject_cast<Panel*>(parentWidget()); panel != nullptr && panel->isButton()) {
        panel->setAccessibleName(name);
    }
}

void Label::setFontColor(const QColor& color) {
    if (fontColor_ == color) return;
    fontColor_ = color;
    update();
}

void Label::setAlignment(Qt::Alignment horizontal) {
    horizontal_ = horizontal & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setVerticalLayout(VerticalLayout layout) {
    vertical_ = layout;
    update();
}

void Label::setWordWrap(bool on) {
    wordWrap_ = on;
    update();
}

void Label::setTransparent(bool on) {
    transparent_ = on;
    update();
}

void Label::setColor(const QColor& color) {
    color_ = color;
    update();
}

void Label::setShowAccelChar(bool on) {
    showAccelChar_ = on;
    updateAccessibleName();
    update();
}

void Label::setSpoken() {
    if (isSpoken()) return;
    for (LabelVoice*& voice : voices_) voice = new LabelVoice(this);
    voices_[1]->hide();
    current_ = 0;
    setAccessibleName(QString());
    updateAccessibleName();
}

QWidget* Label::voice() const { return voices_[current_]; }

void Label::speak(const QString& description) {
    if (!isSpoken()) return;
    LabelVoice* previous = voices_[current_];
    current_ = 1 - current_;
    LabelVoice* next = voices_[current_];
    next->carry(plainText());
    next->setAccessibleDescription(description);
    next->show();
    next->setFocus(Qt::OtherFocusReason);
    // Retired only once the focus has moved on, so that the focus never passes through another
    // object on its way.
    previous->retire();
}

int Label::textFlags() const {
    int flags = static_cast<int>(horizontal_) | Qt::AlignTop;
    if (wordWrap_) flags |= Qt::TextWordWrap;
    if (showAccelChar_) flags |= Qt::TextShowMnemonic;
    return flags;
}

int Label::textTop() const {
    if (vertical_ == VerticalLayout::Top || text_.isEmpty()) return 0;
    // Measure the block as it will be drawn: same width, alignment and wrapping.
    const QRect block =
        fontMetrics().boundingRect(QRect(0, 0, width(), 0x3FFFFFFF), textFlags(), text_);
    return (height() - block.height()) / 2;  // C++ division drops the remainder towards zero
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transparent_) painter.fillRect(rect(), color_);
    if (text_.isEmpty()) return;
    QColor pen = fontColor_;
    if (!isEnabled()) pen.setAlpha(kDisabledAlpha);
    painter.setPen(pen);
    painter.setFont(font());
    const int top = textTop();
    // The rectangle spans the text block so that a block taller than the label is cut at the
    // top and the bottom alike.
    painter.drawText(QRect(0, top, width(), height() - 2 * top), textFlags(), text_);
}

void Label::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void Label::mouseReleaseEvent(QMouseEvent* event) {
    if (click_.release(this, event)) RunHandler([this] { emit clicked(); });
}

void Label::mouseDoubleClickEvent(QMouseEvent*) { click_.doubleClick(); }

void Label::resizeEvent(QResizeEvent*) {
    for (LabelVoice* voice : voices_) {
        if (voice != nullptr) voice->setGeometry(rect());
    }
}

void Label::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) click_.cancel();
    QWidget::changeEvent(event);
}

}  // namespace platform

#include "label.moc"
