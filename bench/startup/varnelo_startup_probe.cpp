// The program's start-up as app/main.cpp does it, on the bank folder given by the driver.
//   varnelo_startup_probe START_NS FOLDER
#include <QApplication>

#include "first_paint_hook.h"
#include "platform/application.h"
#include "platform/application_object.h"
#include "ui/umain.h"

int main(int argc, char* argv[]) {
    const long long start = StartStamp(argc, argv);
    platform::Application application(argc, argv);
    platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答"));
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    auto* window = new TfrmMain(folder);
    FirstPaintHook hook(window, start);
    window->show();
    return QApplication::exec();
}
