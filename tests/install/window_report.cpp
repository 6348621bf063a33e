// Loaded into the installed program by the install tests (LD_PRELOAD): reports on standard
// output what the program shows, and ends it the ordinary way.
//   box <tab> caption <tab> text      each message box, which it then closes with OK
//   dialog <tab> title                any other modal dialog, which it then cancels
//   window <tab> title                the main window, once it is shown, then
//   text <tab> name                   the accessible name of each of its controls, in order
// Then it quits the message loop, so that the program's own ending runs and gives exit code 0.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

void Print(const char* kind, const QString& first, const QString& second = QString()) {
    QString line = QString::fromLatin1(kind) + QLatin1Char('\t') + first;
    if (!second.isNull()) line += QLatin1Char('\t') + second;
    line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void Inspect() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            Print("box", box->windowTitle(), box->text());
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                box->reject();
            }
            return;  // the next look comes from the loop that showed the box, or the next one
        }
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isModal()) {
            Print("dialog", dialog->windowTitle());
            dialog->reject();
            return;
        }
        if (std::strcmp(window->metaObject()->className(), "TfrmMain") == 0) {
            Print("window", window->windowTitle());
            for (const QWidget* control : window->findChildren<QWidget*>()) {
                if (!control->accessibleName().isEmpty()) Print("text", control->accessibleName());
            }
            QCoreApplication::exit(0);
            return;
        }
    }
}

void StartReporting() {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, &Inspect);
    timer->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartReporting)
