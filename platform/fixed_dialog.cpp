#include "platform/fixed_dialog.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

FixedDialog::FixedDialog(const QString& caption, int clientWidth, int clientHeight)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(caption);
    setFixedSize(clientWidth, clientHeight);
    setSizeGripEnabled(false);
    CentreOnScreen();
}

void FixedDialog::showEvent(QShowEvent* event) {
    // The frame's size is known only once the window exists; centre the whole window now that
    // it does, as the classic screen-centre position does with the outer size.
    CentreOnScreen();
    QDialog::showEvent(event);
}

void FixedDialog::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();  // the client size until a frame is known
    // For a window, move() places the frame's top-left corner.
    move(area.left() + (area.width() - outer.width()) / 2,
         area.top() + (area.height() - outer.height()) / 2);
}

}  // namespace platform
