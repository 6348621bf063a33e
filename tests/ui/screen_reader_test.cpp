// What a screen reader is told. Readers speak a change when the keyboard focus arrives on another
// object, so after every key the focus must sit on a new object named by the new question,
// answer or notice (the question described by its progress line), and each text must be found
// once in the accessibility tree. Checked on the accessibility interfaces, with the events
// recorded as a platform bridge receives them.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

#include "platform/application.h"
#include "quiz/quiz_texts.h"
#include "window_fixture.h"
#include "window_probe.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString Progress(int position, int total, int id) {
    return QStringLiteral("第 %1 题 / 共 %2 题  （编号: %3）").arg(position).arg(total).arg(id);
}

// What a reader is told: every move of the keyboard focus, with the name and description of
// the object that received it at that moment. Qt reports each focus change to the platform's
// accessibility bridge as a focus event of the new object; offscreen there is no bridge, so the
// moves are recorded from the application itself.
struct Heard {
    QPointer<QObject> object;
    QString name;
    QString description;
};

class FocusRecorder : public QObject {
  public:
    FocusRecorder() {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now == nullptr) return;
            QAccessibleInterface* info = QAccessible::queryAccessibleInterface(now);
            heard.append(
                {now, info->text(QAccessible::Name), info->text(QAccessible::Description)});
        });
    }
    QList<Heard> heard;
};

// The object with the keyboard focus, as a reader asks for it from the window.
QAccessibleInterface* FocusedObject(QWidget& window) {
    QAccessibleInterface* info = QAccessible::queryAccessibleInterface(&window);
    QAccessibleInterface* focus = info ? info->focusChild() : nullptr;
    while (focus != nullptr && focus->focusChild() != nullptr && focus->focusChild() != focus) {
        focus = focus->focusChild();
    }
    return focus;
}

// Names of the visible objects of the tree below `info`, in tree order.
void CollectNames(QAccessibleInterface* info, QStringList& names) {
    if (info == nullptr || info->state().invisible) return;
    const QString name = info->text(QAccessible::Name);
    if (!name.isEmpty()) names.append(name);
    for (int i = 0; i < info->childCount(); ++i) CollectNames(info->child(i), names);
}

// Names and descriptions of every object below `info`, hidden ones included: what a reader can
// find by walking the tree.
void CollectAllTexts(QAccessibleInterface* info, QStringList& texts) {
    if (info == nullptr) return;
    texts << info->text(QAccessible::Name) << info->text(QAccessible::Description);
    for (int i = 0; i < info->childCount(); ++i) CollectAllTexts(info->child(i), texts);
}

QStringList VisibleNames(QWidget& window) {
    QStringList names;
    QAccessibleInterface* info = QAccessible::queryAccessibleInterface(&window);
    for (int i = 0; i < info->childCount(); ++i) CollectNames(info->child(i), names);
    return names;
}

void Press(TfrmMain& window, Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

}  // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答")); }
    void eachKeyMovesTheFocusToWhatItBrought_data();
    void eachKeyMovesTheFocusToWhatItBrought();
    void emptyBankNotices();
    void confirmedModeDialogSpeaksTheNewQuiz();
    void eachTextOnceInTheTree();
    void focusChangesNoPixel();
    void hiddenAnswerLeavesNoTrace_data();
    void hiddenAnswerLeavesNoTrace();
};

void ScreenReaderTest::eachKeyMovesTheFocusToWhatItBrought_data() {
    QTest::addColumn<QList<int>>("keys");
    // What the focused object says after the last key: its name and description; empty when
    // nothing may be spoken (the focus stays where it was and no focus event is sent).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const QString hidden = Text(quiz::kAnswerHidden);
    const QString end = Text(quiz::kEndNotice);
    QTest::newRow("reveal") << QList<int>{Qt::Key_Space} << QStringLiteral("答案1") << QString();
    QTest::newRow("hide") << QList<int>{Qt::Key_Space, Qt::Key_Space} << hidden << QString();
    QTest::newRow("reveal-again") << QList<int>{Qt::Key_Space, Qt::Key_Space, Qt::Key_Space}
                                  << QStringLiteral("答案1") << QString();
    QTest::newRow("right") << QList<int>{Qt::Key_Right} << QStringLiteral("问题2")
                           << Progress(2, 3, 11);
    QTest::newRow("right-with-answer-shown") << QList<int>{Qt::Key_Space, Qt::Key_Right}
                                             << QStringLiteral("问题2") << Progress(2, 3, 11);
    QTest::newRow("left") << QList<int>{Qt::Key_Right, Qt::Key_Left} << QStringLiteral("问题1")
                          << Progress(1, 3, 1);
    QTest::newRow("left-at-first-says-nothing")
        << QList<int>{Qt::Key_Left} << QString() << QString();
    QTest::newRow("end") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << end
                         << QString();
    QTest::newRow("end-again") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                                             Qt::Key_Right}
                               << end << QString();
    QTest::newRow("answer-after-end")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}
        << QStringLiteral("答案3") << QString();
    QTest::newRow("unbound-key-says-nothing") << QList<int>{Qt::Key_Down} << QString() << QString();
}

void ScreenReaderTest::eachKeyMovesTheFocusToWhatItBrought() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, name);
    QFETCH(QString, description);
    SideFolder folder;
    folder.writeBank(NumberedRows(3, 1, 10));  // IDs 1, 11, 21
    FocusRecorder focus;
    BoxRecorder boxes;
    auto window = OpenActiveWindow(folder, boxes);
    QVERIFY(window);

    // On opening, the first question with its progress line has the focus.
    QAccessibleInterface* opened = FocusedObject(*window);
    QVERIFY(opened);
    QCOMPARE(opened->text(QAccessible::Name), QStringLiteral("问题1"));
    QCOMPARE(opened->text(QAccessible::Description), Progress(1, 3, 1));
    QVERIFY(!focus.heard.isEmpty());
    QCOMPARE(focus.heard.last().name, QStringLiteral("问题1"));

    QObject* before = opened->object();
    for (int i = 0; i < keys.size(); ++i) {
        before = FocusedObject(*window)->object();
        focus.heard.clear();
        Press(*window, Qt::Key(keys[i]));
    }
    QAccessibleInterface* focused = FocusedObject(*window);
    QVERIFY(focused);
    if (name.isEmpty()) {
        QCOMPARE(focused->object(), before);
        QVERIFY(focus.heard.isEmpty());
        return;
    }
    // A new object, announced once, naming the new text; the old one is out of sight.
    QVERIFY(focused->object() != before);
    QCOMPARE(focus.heard.size(), 1);
    QCOMPARE(focus.heard.last().object.data(), focused->object());
    QCOMPARE(focus.heard.last().name, name);
    QCOMPARE(focus.heard.last().description, description);
    QCOMPARE(focused->text(QAccessible::Name), name);
    QCOMPARE(focused->text(QAccessible::Description), description);
    QVERIFY(!focused->state().invisible);
    QVERIFY(focused->state().focused);
    QVERIFY(QAccessible::queryAccessibleInterface(before)->state().invisible ||
            QAccessible::queryAccessibleInterface(before)->text(QAccessible::Name) != name);
}

void ScreenReaderTest::emptyBankNotices() {
    SideFolder folder;  // no bank at all: one message box, then the empty window
    FocusRecorder focus;
    BoxRecorder boxes;
    auto window = OpenActiveWindow(folder, boxes);
    QVERIFY(window);
    QAccessibleInterface* focused = FocusedObject(*window);
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), Text(quiz::kNoQuestions));
    QCOMPARE(focused->text(QAccessible::Description), QString());
    focus.heard.clear();
    Press(*window, Qt::Key_Space);  // nothing to reveal: silent
    QVERIFY(focus.heard.isEmpty());
    Press(*window, Qt::Key_Right);
    QCOMPARE(focus.heard.size(), 1);
    QCOMPARE(focus.heard.last().name, Text(quiz::kEndNotice));
    QCOMPARE(FocusedObject(*window)->text(QAccessible::Name), Text(quiz::kEndNotice));
}

void ScreenReaderTest::confirmedModeDialogSpeaksTheNewQuiz() {
    SideFolder folder;
    folder.writeBank(NumberedRows(3));
    BoxRecorder boxes;
    auto window = OpenActiveWindow(folder, boxes);
    QVERIFY(window);
    Press(*window, Qt::Key_Right);
    Press(*window, Qt::Key_Space);

    // F5, the third mode, start 2, OK.
    QString startBoxName;
    testsupport::WithModalDialog(
        [&] { Press(*window, Qt::Key_F5); },
        [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtModeStartID"));
            QVERIFY(edit);
            startBoxName = QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name);
            const QList<QRadioButton*> items = dialog.findChildren<QRadioButton*>();
            QCOMPARE(items.size(), 3);
            items[2]->click();
            edit->setText(QStringLiteral("2"));
            dialog.accept();
        });
    QCOMPARE(startBoxName, QStringLiteral("起始编号"));

    // The first question of the new quiz waits with the focus for the window to be active
    // again, which the window manager does once the dialog has gone.
    FocusRecorder focus;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QAccessibleInterface* focused = FocusedObject(*window);
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("问题2"));
    QCOMPARE(focused->text(QAccessible::Description), Progress(1, 2, 2));
    QVERIFY(!focus.heard.isEmpty());
    QCOMPARE(focus.heard.last().name, QStringLiteral("问题2"));
    QCOMPARE(focus.heard.last().object.data(), focused->object());
}

void ScreenReaderTest::eachTextOnceInTheTree() {
    SideFolder folder;
    folder.writeBank(NumberedRows(3));
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    const QList<QList<int>> steps{
        {}, {Qt::Key_Space}, {Qt::Key_Right}, {Qt::Key_Space}, {Qt::Key_Right, Qt::Key_Right}};
    for (const QList<int>& keys : steps) {
        for (int key : keys) Press(*window, Qt::Key(key));
        TfrmMainProbe probe(*window);
        const QStringList names = VisibleNames(*window);
        // Every text on screen is heard exactly once on review, whatever took the focus.
        for (const char* label : {"lblQuestion", "lblProgress", "lblAnswer", "lblHint",
                                  "lblAnswered", "lblMode", "lblTitle"}) {
            const QString text = probe.label(label)->plainText();
            if (text.isEmpty()) continue;
            QCOMPARE(names.count(text), 1);
        }
    }
}

void ScreenReaderTest::focusChangesNoPixel() {
    SideFolder folder;
    folder.writeBank(NumberedRows(3));
    BoxRecorder boxes;
    auto window = OpenActiveWindow(folder, boxes);
    QVERIFY(window);
    TfrmMainProbe probe(*window);
    const QImage first = window->grab().toImage();
    // The same texts spoken again: the focus moves to the other stand-in of each area in turn,
    // and then leaves the window's controls; the picture never changes.
    for (const char* name : {"lblQuestion", "lblAnswer", "lblHint"}) {
        QWidget* before = window->focusWidget();
        probe.label(name)->speak();
        QVERIFY(window->focusWidget() != before);
        QCOMPARE(window->focusWidget()->parentWidget(), probe.control(name));
        QCOMPARE(window->grab().toImage(), first);
    }
    window->focusWidget()->clearFocus();
    QCOMPARE(window->grab().toImage(), first);
}

void ScreenReaderTest::hiddenAnswerLeavesNoTrace_data() {
    QTest::addColumn<int>("hidingKey");
    QTest::newRow("hidden again") << int(Qt::Key_Space);
    QTest::newRow("next question") << int(Qt::Key_Right);
}

void ScreenReaderTest::hiddenAnswerLeavesNoTrace() {
    QFETCH(int, hidingKey);
    NumberedQuiz quiz(2);
    QVERIFY(quiz.window);
    TfrmMain& window = *quiz.window;
    const auto answerFound = [&] {
        QStringList texts;
        CollectAllTexts(QAccessible::queryAccessibleInterface(&window), texts);
        return texts.count(QStringLiteral("答案1"));
    };
    Press(window, Qt::Key_Space);
    QCOMPARE(answerFound(), 1);
    Press(window, Qt::Key(hidingKey));
    QCOMPARE(answerFound(), 0);
    // Shown once more, it is found again, once.
    if (hidingKey == Qt::Key_Space) {
        Press(window, Qt::Key_Space);
        QCOMPARE(answerFound(), 1);
    }
}

QTEST_MAIN(ScreenReaderTest)
#include "screen_reader_test.moc"
