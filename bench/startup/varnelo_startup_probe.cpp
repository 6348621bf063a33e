// The program's start-up as app/main.cpp does it, on the bank folder given by the driver.
//   varnelo_startup_probe START_NS FOLDER
#include <QApplication>
#include <QDir>

#include "bank/bank_prefetch.h"
#include "first_paint_hook.h"
#include "platform/application.h"
#include "platform/process/large_page_heap.h"
#include "ui/umain.h"
#include "varnelo_config.h"

int main(int argc, char* argv[]) {
    const long long start = StartStamp(argc, argv);
    platform::UseLargePagesForHeap();
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // As main() does with the program's folder, written as the window writes it.
    QString bankFolder = QDir::toNativeSeparators(folder);
    if (!bankFolder.endsWith(QDir::separator())) bankFolder += QDir::separator();
    bank::startPrefetch(bankFolder.toStdString(), varnelo::config::kDatabasePassword);
    QApplication application(argc, argv);
    platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答"));
    auto* window = new TfrmMain(folder);
    FirstPaintHook hook(window, start);
    window->show();
    return QApplication::exec();
}
