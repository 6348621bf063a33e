#pragma once

#include <QMouseEvent>
#include <QWidget>

namespace platform {

// A click is a left press and a release over the same control. The second press of a double
// click arrives as a double-click event, which arms nothing, so a double click acts once.
class ClickTracker {
  public:
    void press(const QMouseEvent* event) { armed_ = event->button() == Qt::LeftButton; }
    void doubleClick() { armed_ = false; }
    // True when this release completes a click on `widget`.
    bool release(const QWidget* widget, const QMouseEvent* event) {
        const bool wasArmed = armed_;
        armed_ = false;
        return wasArmed && event->button() == Qt::LeftButton &&
               widget->rect().contains(event->position().toPoint());
    }
    void cancel() { armed_ = false; }

  private:
    bool armed_ = false;
};

}  // namespace platform
