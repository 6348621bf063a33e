// An exception that leaves an event handler of the running window: it reaches neither the code
// that delivered the event nor Qt, it is reported once the way the message loop reports it, and
// the program goes on handling events.
#include <QDialog>
#include <QEvent>
#include <QtTest>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>

#include "platform/application.h"
#include "platform/application_object.h"
#include "tests/support/failing_allocation.h"
#include "window_fixture.h"
#include "window_probe.h"

namespace {

const QString kTitle = QStringLiteral("Varnelo诗词问答");
const QEvent::Type kPostedEventType = QEvent::Type(QEvent::User + 1);

// Stands in for a handler that fails: armed with an exception, it throws it once from whichever
// route the row uses, then lets events pass again.
class FailingHandler : public QObject {
  public:
    std::function<void()> raise;

    void fire() {
        if (!raise) return;
        const auto pending = std::move(raise);
        raise = nullptr;
        pending();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) fire();
        return false;
    }
    bool event(QEvent* event) override {
        if (event->type() == kPostedEventType) {
            fire();
            return true;
        }
        return QObject::event(event);
    }
};

enum class Route { Key, Click, Posted };

// True when an exception came out of delivering the event.
bool Escapes(const std::function<void()>& deliver) {
    try {
        deliver();
    } catch (...) {
        return true;
    }
    return false;
}

void ClickCentre(TfrmMain& window, QWidget* control) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      control->mapTo(&window, control->rect().center()));
}

// Keys still reach the quiz and the event loop still delivers.
void CheckStillRunning(TfrmMain& window) {
    TfrmMainProbe probe(window);
    const QString before = probe.label("lblProgress")->text();
    QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    QVERIFY(probe.label("lblProgress")->text() != before);
    QVERIFY(window.isVisible());
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    QTRY_VERIFY(delivered);
}

}  // namespace

Q_DECLARE_METATYPE(std::function<void()>)

class EventErrorsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::SetApplicationTitle(kTitle); }

    void reportedAndSurvived_data() {
        QTest::addColumn<std::function<void()>>("raise");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("route");

        struct Failure {
            const char* name;
            std::function<void()> raise;
            QString shown;
        };
        const Failure failures[] = {
            {"message without full stop", [] { throw std::runtime_error("题库读取失败"); },
             QStringLiteral("题库读取失败.")},
            {"message with full stop", [] { throw std::runtime_error("Out of memory."); },
             QStringLiteral("Out of memory.")},
            {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("std::bad_alloc.")},
            {"not a std::exception", [] { throw 42; }, QStringLiteral("程序内部错误.")},
        };
        // The key goes through an application-wide filter, the click through a control's
        // signal, and the posted event through a running event loop's own dispatch.
        const std::pair<const char*, Route> routes[] = {
            {"key", Route::Key}, {"click", Route::Click}, {"event loop", Route::Posted}};
        for (const Failure& failure : failures) {
            for (const auto& [routeName, route] : routes) {
                QTest::addRow("%s, %s", failure.name, routeName)
                    << failure.raise << failure.shown << int(route);
            }
        }
    }

    void reportedAndSurvived() {
        QFETCH(std::function<void()>, raise);
        QFETCH(QString, shown);
        QFETCH(int, route);

        SideFolder folder;
        folder.writeBank(NumberedRows(5));
        BoxRecorder boxes;
        auto window = OpenActiveWindow(folder, boxes);
        QVERIFY(window);
        QCOMPARE(boxes.boxes.size(), 0);
        TfrmMainProbe probe(*window);

        // Installed after the window's own filter, so it sees a key first.
        FailingHandler handler;
        qApp->installEventFilter(&handler);
        QObject::connect(probe.label("lblNext"), &platform::Label::clicked, &handler,
                         [&handler] { handler.fire(); });
        handler.raise = raise;

        boxes.start();
        const bool escaped = Escapes([&] {
            switch (Route(route)) {
                case Route::Key:
                    QTest::keyClick(window->windowHandle(), Qt::Key_Right);
                    break;
                case Route::Click:
                    ClickCentre(*window, probe.label("lblNext"));
                    break;
                case Route::Posted: {
                    QEventLoop loop;
                    QCoreApplication::postEvent(&handler, new QEvent(kPostedEventType));
                    QTimer::singleShot(0, &loop, &QEventLoop::quit);
                    loop.exec();
                    break;
                }
            }
        });
        boxes.stop();
        qApp->removeEventFilter(&handler);
        QVERIFY2(!escaped, "the exception left the event delivery");
        QVERIFY2(!handler.raise, "the handler never ran");
        CheckSingleErrorBox(boxes, kTitle, shown);
        if (QTest::currentTestFailed()) return;
        CheckStillRunning(*window);
        QCOMPARE(boxes.boxes.size(), 1);
    }

    // The failure the program can really meet: memory runs out while a confirmed mode dialog
    // starts the new quiz, inside the window's own key and click handling.
    void outOfMemoryStartingAQuiz_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("F5") << QStringLiteral("F5");
        QTest::newRow("switch-mode button") << QStringLiteral("lblSwitchMode");
    }

    void outOfMemoryStartingAQuiz() {
        QFETCH(QString, opener);
        // The new order takes 4948 bytes, a size that nothing else asks for on the way.
        constexpr int kCount = 1237;
        constexpr std::size_t kOrderBytes = kCount * sizeof(std::int32_t);

        SideFolder folder;
        folder.writeBank(NumberedRows(kCount));
        BoxRecorder boxes;
        auto window = OpenActiveWindow(folder, boxes);
        QVERIFY(window);
        TfrmMainProbe probe(*window);
        const auto openDialog = [&] {
            if (opener == QLatin1String("F5")) {
                QTest::keyClick(window->windowHandle(), Qt::Key_F5);
            } else {
                ClickCentre(*window, probe.label(opener));
            }
        };
        const auto confirmNextDialog = [](std::size_t failingSize) {
            QTimer::singleShot(0, [failingSize] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) return;
                FailNextAllocationOfSize(failingSize);
                dialog->accept();
            });
        };

        boxes.start();
        confirmNextDialog(kOrderBytes);
        const bool escaped = Escapes(openDialog);
        const bool pending = AllocationFailurePending();
        FailNextAllocationOfSize(0);
        boxes.stop();
        QVERIFY2(!escaped, "the exception left the event delivery");
        QVERIFY2(!pending, "the quiz was never started");
        CheckSingleErrorBox(boxes, kTitle, QStringLiteral("std::bad_alloc."));
        if (QTest::currentTestFailed()) return;
        CheckStillRunning(*window);

        // A second try, with memory to spare, starts the quiz.
        confirmNextDialog(0);
        openDialog();
        QVERIFY(
            probe.label("lblProgress")->text().startsWith(QStringLiteral("第 1 题 / 共 1237 题")));
        QCOMPARE(probe.answeredCount(), 0);
        QCOMPARE(boxes.boxes.size(), 1);
    }
};

// The program's own application object, not the plain one that QTEST_MAIN would make.
int main(int argc, char* argv[]) {
    platform::Application application(argc, argv);
    EventErrorsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "event_errors_test.moc"
