#pragma once

#include <QColor>
#include <QWidget>

#include "platform/click_tracker.h"

namespace platform {

enum class Bevel { None, Raised, Lowered };

// Fixed 3-D colours, so that a panel looks the same under every desktop theme.
inline constexpr QRgb kBevelHighlight = 0xFFFFFF;
inline constexpr QRgb kBevelShadow = 0xA0A0A0;

// A rectangular child control drawn from its edge inwards: outer bevel, a border in the panel's
// colour, inner bevel, then a fill of the panel's colour. A raised bevel has its top and left
// lines in the highlight and its right and bottom lines in the shadow (which also takes the
// top-right and bottom-left corner pixels); lowered swaps the two. Never takes the focus.
class Panel : public QWidget {
    Q_OBJECT
  public:
    explicit Panel(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setBevelOuter(Bevel bevel);
    void setBevelInner(Bevel bevel);
    void setBevelWidth(int width);
    void setBorderWidth(int width);

    // A panel that acts as a button: hand cursor while enabled, announced to screen readers as
    // a button named by the caption label that covers it.
    void setButton(bool on);
    bool isButton() const { return isButton_; }

  signals:
    // An exception from a handler of this signal is reported where the click arrives.
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void updateCursor();

    QColor color_{Qt::lightGray};
    Bevel outer_ = Bevel::None;
    Bevel inner_ = Bevel::None;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    bool isButton_ = false;
    ClickTracker click_;
};

}  // namespace platform
