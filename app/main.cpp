// The program's entry: start the application, create the main window, run the message loop.
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <cstdio>

#include "platform/application.h"
#include "platform/application_object.h"
#include "platform/process/large_page_heap.h"
#include "ui/umain.h"

int main(int argc, char* argv[]) {
    platform::UseLargePagesForHeap();
    if (!platform::DisplayAvailable()) {
        std::fputs(
            "Varnelo诗词问答：没有可用的图形显示 (no display: set DISPLAY or WAYLAND_DISPLAY)\n",
            stderr);
        return 1;
    }
    platform::Application application(argc, argv);
    platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答"));

    QPointer<TfrmMain> frmMain = new TfrmMain();
    const QRect screen = frmMain->screen()->availableGeometry();
    frmMain->move(screen.center() - frmMain->rect().center());
    frmMain->show();
    QApplication::exec();
    delete frmMain.data();  // runs FormDestroy when closing did not free it already
    return 0;
}
