#pragma once

#include <QDialog>
#include <QString>

namespace platform {

// A dialog window with the classic fixed dialog frame: a caption bar with a close box only (no
// minimise, maximise or help button), not resizable, with no owner window. It opens centred on
// the primary screen, not on any other window, and its client area has exactly the size given.
// Created on the stack it frees its child controls with itself on every path out of a scope.
class FixedDialog : public QDialog {
    Q_OBJECT
  public:
    FixedDialog(const QString& caption, int clientWidth, int clientHeight);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CentreOnScreen();
};

}  // namespace platform
