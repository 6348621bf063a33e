#include "tests/support/modal_dialog.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace testsupport {

// The dialog is looked for until it shows: a platform may run a zero timer while the dialog is
// still being shown.
void WithModalDialog(const std::function<void()>& open,
                     const std::function<void(QDialog&)>& inside) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        poll.stop();
        ran = true;
        inside(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    open();
    poll.stop();
    QVERIFY2(ran, "no modal dialog opened");
}

}  // namespace testsupport
