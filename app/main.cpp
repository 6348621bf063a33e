// The program's entry: start the application, create the main window, run the message loop.
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "platform/application.h"
#include "platform/application_object.h"
#include "ui/umain.h"

int main(int argc, char* argv[]) {
    switch (app::RequestOf(argc, argv)) {
        case app::Request::Help:
            std::fputs(app::HelpText(), stdout);
            return 0;
        case app::Request::Version:
            std::fputs(app::VersionText().toUtf8().constData(), stdout);
            return 0;
        case app::Request::Run:
            break;
    }
    if (!platform::DisplayAvailable()) {
        platform::ReportNoDisplay();
        return 1;
    }
    // Set before the application object exists, which gives the windows their class from it.
    platform::SetApplicationName(QStringLiteral("varnelo"));
    auto startGuard = std::make_unique<platform::DisplayStartGuard>();
    platform::Application application(argc, argv);
    startGuard.reset();
    platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答"));

    QString usageError;
    const QString bankFile = app::BankFileArgument(QApplication::arguments(), usageError);
    if (!usageError.isEmpty()) {
        std::fprintf(stderr, "%s\n", usageError.toUtf8().constData());
        return 2;
    }

    QPointer<TfrmMain> frmMain = new TfrmMain(QString(), bankFile);
    platform::CentreWithFrame(frmMain, frmMain->screen()->availableGeometry());
    frmMain->show();
    QApplication::exec();
    delete frmMain.data();  // runs FormDestroy when closing did not free it already
    return 0;
}
