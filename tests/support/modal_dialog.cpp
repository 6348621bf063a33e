#include "tests/support/modal_dialog.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace testsupport {

namespace {

// Looks for a shown modal dialog while `open` runs and hands each to `handle`, closing it if
// `handle` left it open, until `handle` answers false. A dialog is looked for until it shows: a
// platform may run a zero timer while the dialog is still being shown. Returns how many dialogs
// were handled.
int HandleModalDialogs(const std::function<void()>& open,
                       const std::function<bool(QDialog&)>& handle) {
    int handled = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        ++handled;
        poll.stop();  // `handle` may run an event loop of its own
        const bool more = handle(*dialog);
        if (dialog->isVisible()) dialog->reject();
        if (more) poll.start();
    });
    poll.start();
    open();
    poll.stop();
    return handled;
}

}  // namespace

void WithModalDialog(const std::function<void()>& open,
                     const std::function<void(QDialog&)>& inside) {
    const int handled = HandleModalDialogs(open, [&](QDialog& dialog) {
        inside(dialog);
        return false;
    });
    QVERIFY2(handled == 1, "no modal dialog opened");
}

int WithEachModalDialog(const std::function<void()>& open,
                        const std::function<void(QDialog&)>& each) {
    return HandleModalDialogs(open, [&](QDialog& dialog) {
        each(dialog);
        return true;
    });
}

}  // namespace testsupport
