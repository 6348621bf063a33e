#pragma once

#include <QColor>
#include <QWidget>

#include "platform/click_tracker.h"

namespace platform {

class LabelVoice;

enum class VerticalLayout { Top, Centre };

// A text control that draws onto its parent's area and never changes its own bounds.
// Transparent by default (only the text is drawn); opaque fills its bounds with its colour first.
// With the accelerator prefix on, "&x" underlines x and "&&" draws one "&"; off, every character
// is drawn as it is. Centred text is placed by halving (height - block height) towards zero,
// which Qt's own vertical centring does not do for odd differences.
class Label : public QWidget {
    Q_OBJECT
  public:
    explicit Label(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setFontColor(const QColor& color);
    QColor fontColor() const { return fontColor_; }
    void setAlignment(Qt::Alignment horizontal);
    void setVerticalLayout(VerticalLayout layout);
    void setWordWrap(bool on);
    void setTransparent(bool on);
    void setColor(const QColor& color);
    void setShowAccelChar(bool on);

    // The text as a reader hears it (accelerator marks removed).
    QString plainText() const;

    // Lets a screen reader read this label aloud whenever speak() is called. Readers speak a
    // change when the keyboard focus arrives on another object, and not when the text of a label
    // changes, so two unpainted stand-ins covering the label take turns: the one at rest gets the
    // text, is shown and takes the focus, and the other is hidden. The stand-in on show carries
    // the label's text for review at any time; the label itself then has no name of its own, so
    // the text is heard once. Nothing changes on screen. Call once, while building.
    void setSpoken();
    bool isSpoken() const { return voices_[0] != nullptr; }
    // Gives the focus to a fresh stand-in named by the text and described by `description` (for
    // a question, its progress line). Does nothing for a label that is not spoken.
    void speak(const QString& description = QString());
    // The stand-in that carries the text now, or null.
    QWidget* voice() const;

    // Flags for QPainter::drawText, and the vertical offset of the text block; public so that
    // a test can check the placement against its own measurement.
    int textFlags() const;
    int textTop() const;

  signals:
    // An exception from a handler of this signal is reported where the click arrives.
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateAccessibleName();

    QString text_;
    QColor fontColor_{Qt::black};
    QColor color_{Qt::white};
    Qt::Alignment horizontal_ = Qt::AlignLeft;
    VerticalLayout vertical_ = VerticalLayout::Top;
    bool wordWrap_ = false;
    bool transparent_ = true;
    bool showAccelChar_ = true;
    ClickTracker click_;
    LabelVoice* voices_[2] = {nullptr, nullptr};
    int current_ = 0;
};

// The text a reader hears: accelerator marks removed when the label shows them as underlines.
QString PlainCaption(const QString& text, bool showAccelChar);

}  // namespace platform
