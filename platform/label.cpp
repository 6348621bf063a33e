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

void Label::updateAccessibleName() {
    const QString name = PlainCaption(text_, showAccelChar_);
    setAccessibleName(name);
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

void Label::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) click_.cancel();
    QWidget::changeEvent(event);
}

}  // namespace platform
