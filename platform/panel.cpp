#include "platform/panel.h"

#include <QPainter>

#include "platform/accessibility.h"
#include "platform/handler_guard.h"

namespace platform {
namespace {

// One ring of a 3-D frame inside `r` (inclusive coordinates), as the classic frame routine
// lays it: the top-left colour takes the left column and the top row except their far ends,
// the bottom-right colour takes the right column and the bottom row in full.
void DrawFrameRing(QPainter& painter, const QRect& r, const QColor& topLeft,
                   const QColor& bottomRight) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

void DrawFrame(QPainter& painter, QRect& r, const QColor& topLeft, const QColor& bottomRight,
               int width) {
    for (int i = 0; i < width; ++i) {
        DrawFrameRing(painter, r, topLeft, bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

void DrawBevel(QPainter& painter, QRect& r, Bevel bevel, int width) {
    if (bevel == Bevel::None) return;
    const QColor light = QColor::fromRgb(kBevelHighlight);
    const QColor dark = QColor::fromRgb(kBevelShadow);
    if (bevel == Bevel::Raised) {
        DrawFrame(painter, r, light, dark, width);
    } else {
        DrawFrame(painter, r, dark, light, width);
    }
}

}  // namespace

Panel::Panel(QWidget* parent) : QWidget(parent) {
    InstallAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void Panel::setBevelOuter(Bevel bevel) {
    outer_ = bevel;
    update();
}

void Panel::setBevelInner(Bevel bevel) {
    inner_ = bevel;
    update();
}

void Panel::setBevelWidth(int width) {
    bevelWidth_ = width;
    update();
}

void Panel::setBorderWidth(int width) {
    borderWidth_ = width;
    update();
}

void Panel::setButton(bool on) {
    isButton_ = on;
    updateCursor();
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect r = rect();
    DrawBevel(painter, r, outer_, bevelWidth_);
    DrawFrame(painter, r, color_, color_, borderWidth_);
    DrawBevel(painter, r, inner_, bevelWidth_);
    painter.fillRect(r, color_);
}

void Panel::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void Panel::mouseReleaseEvent(QMouseEvent* event) {
    if (click_.release(this, event)) RunHandler([this] { emit clicked(); });
}

void Panel::mouseDoubleClickEvent(QMouseEvent*) { click_.doubleClick(); }

void Panel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        click_.cancel();
        updateCursor();
    }
    QWidget::changeEvent(event);
}

void Panel::updateCursor() {
    if (isButton_ && isEnabled()) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

}  // namespace platform
