#include "platform/fixed_dialog.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/application.h"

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
    // The whole window is centred, as the classic screen-centre position does with the outer
    // size; its frame is known only once the window exists.
    CentreOnScreen();
    QDialog::showEvent(event);
}

void FixedDialog::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    CentreWithFrame(this, screen->geometry());
}

}  // namespace platform
