// The program's entry: start the application, create the main window, run the message loop.
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "platform/application.h"
#include "platform/application_object.h"
#include "system/console/console.h"
#include "ui/umain.h"

namespace {

// Text for the terminal or pipe the program was started from, as UTF-8 on every system.
void PrintForUser(FILE* stream, const QByteArray& text) {
    console::useParentConsole();
    const console::Utf8Streams utf8;
    std::fputs(text.constData(), stream);
}

}  // namespace

int main(int argc, char* argv[]) {
    switch (app::RequestOf(argc, argv)) {
        case app::Request::Help:
            PrintForUser(stdout, app::HelpText());
            return 0;
        case app::Request::Version:
            PrintForUser(stdout, app::VersionText().toUtf8());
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
        PrintForUser(stderr, usageError.toUtf8() + '\n');
        return 2;
    }

    QPointer<TfrmMain> frmMain = new TfrmMain(QString(), bankFile);
    platform::CentreWithFrame(frmMain, frmMain->screen()->availableGeometry());
    frmMain->show();
    QApplication::exec();
    delete frmMain.data();  // runs FormDestroy when closing did not free it already
    return 0;
}
