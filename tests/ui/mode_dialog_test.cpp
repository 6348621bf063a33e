// The mode dialog, driven through its modal loop with real key and mouse events: what it shows
// when it opens, how its selection enables the start-ID box, and what confirming or cancelling
// does to the quiz and the status line.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>
#include <functional>

#include "platform/fixed_dialog.h"
#include "platform/label.h"
#include "platform/radio_group.h"
#include "window_fixture.h"
#include "window_probe.h"

namespace {

constexpr int kBankSize = 120;  // IDs 1 to 120

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString Progress(int position, int total, int id) {
    return QStringLiteral("第 %1 题 / 共 %2 题  （编号: %3）").arg(position).arg(total).arg(id);
}

QList<platform::FixedDialog*> OpenDialogs() {
    QList<platform::FixedDialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<platform::FixedDialog*>(widget)) dialogs.append(dialog);
    }
    return dialogs;
}

// The controls of an open mode dialog, found the way a user sees them.
struct DialogControls {
    explicit DialogControls(QDialog& dialog)
        : dialog(dialog),
          group(dialog.findChild<platform::RadioGroup*>()),
          items(group ? group->findChildren<QRadioButton*>() : QList<QRadioButton*>()),
          startLabel(dialog.findChild<platform::Label*>()),
          edit(dialog.findChild<QLineEdit*>(QStringLiteral("edtModeStartID"))) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == Text("确定")) ok = button;
            if (button->text() == Text("取消")) cancel = button;
        }
    }
    bool complete() const {
        return group && items.size() == 3 && startLabel && edit && ok && cancel;
    }
    QPoint centreOf(QWidget* widget) const {
        return widget->mapTo(&dialog, widget->rect().center());
    }

    QDialog& dialog;
    platform::RadioGroup* group;
    QList<QRadioButton*> items;
    platform::Label* startLabel;
    QLineEdit* edit;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Performs one step inside the dialog:
//   "selected N", "edit on", "edit off", "text T": what the dialog must show;
//   "click N": a mouse click on item N, near its left edge where the round indicator is;
//   "type T": a click into the edit box, select all, then T typed key by key (T may be empty);
//   "key K": one key (Down, Up, Left, Right, Space, Tab, Return, Escape) to the dialog's
//            focused control;
//   "ok", "cancel": a mouse click on the button; "close": the close box.
void Perform(const DialogControls& c, const QString& step) {
    QWindow* handle = c.dialog.windowHandle();
    const QString arg = step.section(QLatin1Char(' '), 1);
    if (step.startsWith(QLatin1String("selected "))) {
        QCOMPARE(c.group->itemIndex(), arg.toInt());
        QVERIFY(c.items[arg.toInt()]->isChecked());
    } else if (step == QLatin1String("edit on") || step == QLatin1String("edit off")) {
        QCOMPARE(c.edit->isEnabled(), step == QLatin1String("edit on"));
    } else if (step.startsWith(QLatin1String("text "))) {
        QCOMPARE(c.edit->text(), arg);
    } else if (step.startsWith(QLatin1String("click "))) {
        QRadioButton* item = c.items[arg.toInt()];
        QTest::mouseClick(handle, Qt::LeftButton, {},
                          item->mapTo(&c.dialog, QPoint(8, item->height() / 2)));
    } else if (step.startsWith(QLatin1String("type"))) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, c.centreOf(c.edit));
        QVERIFY(c.edit->hasFocus());
        QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(handle, Qt::Key_Backspace);
        for (const QChar ch : step.mid(5)) QTest::keyClick(handle, ch.toLatin1());
    } else if (step.startsWith(QLatin1String("key "))) {
        const QMap<QString, Qt::Key> keys{{"Down", Qt::Key_Down},     {"Up", Qt::Key_Up},
                                          {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                                          {"Space", Qt::Key_Space},   {"Tab", Qt::Key_Tab},
                                          {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}};
        QVERIFY2(keys.contains(arg), qPrintable(step));
        QTest::keyClick(handle, keys.value(arg));
    } else if (step == QLatin1String("ok")) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, c.centreOf(c.ok));
    } else if (step == QLatin1String("cancel")) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, c.centreOf(c.cancel));
    } else if (step == QLatin1String("close")) {
        handle->close();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
    }
}

// One dialog session: the first entry opens the dialog ("F5", or "click NAME" for a control of
// the main window), the rest are steps inside it.
void RunSession(TfrmMain& window, const QStringList& session) {
    QVERIFY(!session.isEmpty());
    const auto open = [&] {
        const QString opener = session.first();
        if (opener == QLatin1String("F5")) {
            QTest::keyClick(window.windowHandle(), Qt::Key_F5);
        } else {
            QWidget* control = TfrmMainProbe(window).control(opener.mid(6));
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                              control->mapTo(&window, control->rect().center()));
        }
    };
    bool stepsDone = false;
    testsupport::WithModalDialog(open, [&](QDialog& dialog) {
        const DialogControls controls(dialog);
        QVERIFY(controls.complete());
        for (const QString& step : session.mid(1)) {
            Perform(controls, step);
            if (QTest::currentTestFailed()) return;
        }
        stepsDone = true;
    });
    QVERIFY2(stepsDone, qPrintable(session.join(QStringLiteral(", "))));
    QVERIFY2(OpenDialogs().isEmpty(), "the dialog outlived ChangeMode");
}

}  // namespace

Q_DECLARE_METATYPE(QList<QStringList>)

class ModeDialogTest : public QObject {
    Q_OBJECT

  private:
    BoxRecorder boxes_;

    std::unique_ptr<TfrmMain> OpenBank(SideFolder& folder, int count) {
        folder.writeBank(NumberedRows(count));
        return OpenActiveWindow(folder, boxes_);
    }

  private slots:
    void opensAsTheClassicDialog() {
        SideFolder folder;
        auto window = OpenBank(folder, kBankSize);
        QVERIFY(window);
        testsupport::WithModalDialog(
            [&] { QTest::keyClick(window->windowHandle(), Qt::Key_F5); },
            [&](QDialog& dialog) {
                const DialogControls c(dialog);
                QVERIFY(c.complete());
                QCOMPARE(dialog.windowTitle(), Text("切换答题模式"));
                QCOMPARE(dialog.parentWidget(), nullptr);
                QCOMPARE(dialog.size(), QSize(400, 280));
                QCOMPARE(dialog.minimumSize(), QSize(400, 280));
                QCOMPARE(dialog.maximumSize(), QSize(400, 280));
                const Qt::WindowFlags flags = dialog.windowFlags();
                QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
                QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
                QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
                QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
                // Centred on the screen, not on the main window.
                const QRect screen = QGuiApplication::primaryScreen()->geometry();
                const QPoint offset = dialog.frameGeometry().center() - screen.center();
                QVERIFY2(offset.manhattanLength() <= 1,
                         qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

                QCOMPARE(c.group->geometry(), QRect(20, 16, 360, 130));
                QCOMPARE(c.group->title(), Text("请选择答题模式："));
                QCOMPARE(c.items[0]->text(), Text("顺序答题（按编号依次显示）"));
                QCOMPARE(c.items[1]->text(), Text("随机答题（随机打乱顺序）"));
                QCOMPARE(c.items[2]->text(), Text("从某编号开始顺序答题"));
                for (int i = 0; i < 3; ++i) {  // one column, top to bottom
                    QCOMPARE(c.items[i]->x(), c.items[0]->x());
                    if (i > 0) QVERIFY(c.items[i]->y() > c.items[i - 1]->y());
                    QVERIFY(c.group->rect().contains(c.items[i]->geometry()));
                }

                QCOMPARE(c.startLabel->geometry(), QRect(20, 160, 150, 22));
                QCOMPARE(c.startLabel->text(), Text("起始编号："));
                QCOMPARE(c.startLabel->font().families().value(0), Text("楷体_GB2312"));
                QCOMPARE(QFontInfo(c.startLabel->font()).pixelSize(), 15);  // 11 pt

                QCOMPARE(c.edit->geometry(), QRect(160, 158, 100, 24));
                QCOMPARE(c.edit->font().pointSize(), 11);
                QCOMPARE(c.edit->font().family(), dialog.font().family());

                QCOMPARE(c.ok->geometry(), QRect(100, 210, 90, 32));
                QCOMPARE(c.cancel->geometry(), QRect(210, 210, 90, 32));
                QVERIFY(c.ok->isDefault());
                QVERIFY(!c.cancel->isDefault());
            });
        QVERIFY(OpenDialogs().isEmpty());
    }

    // Each row runs one or more dialog sessions on a window with IDs 1 to 120. Before the last
    // session the user steps to the third question and reveals its answer, so that the final
    // state shows whether the last session started a new quiz.
    void sessions_data() {
        QTest::addColumn<QList<QStringList>>("sessions");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("modeText");
        QTest::addColumn<QString>("progress");  // empty: the quiz in progress must be untouched

        using Sessions = QList<QStringList>;
        const QString sequential = Text("模式: 顺序答题");
        const QString random = Text("模式: 随机答题");
        const QString fromOne = Text("模式: 从编号1开始");
        const QString wholeBank = Progress(1, kBankSize, 1);

        QTest::newRow("first opening")
            << Sessions{{"F5", "selected 0", "edit off", "text 1", "cancel"}} << 0 << sequential
            << QString();
        QTest::newRow("opened by the switch-mode button")
            << Sessions{{"click lblSwitchMode", "selected 0", "edit off", "cancel"}} << 0
            << sequential << QString();
        QTest::newRow("reopening in random mode")
            << Sessions{{"F5", "click 2", "type 7", "ok"},
                        {"F5", "click 1", "ok"},
                        {"F5", "selected 1", "edit off", "text 7", "cancel"}}
            << 1 << random << QString();
        QTest::newRow("selection toggles the edit box, keeping its text")
            << Sessions{{"F5", "click 2", "edit on", "type 33", "click 0", "edit off", "text 33",
                         "click 1", "edit off", "text 33", "click 2", "edit on", "text 33", "ok"}}
            << 2 << Text("模式: 从编号33开始") << Progress(1, kBankSize - 32, 33);
        QTest::newRow("keyboard selection toggles the edit box")
            << Sessions{{"F5", "click 0", "key Down", "selected 1", "edit off", "key Down",
                         "selected 2", "edit on", "key Up", "selected 1", "edit off", "ok"}}
            << 1 << random << Text("第 1 题 / 共 120 题");
        // The main window's keys belong to the dialog while it is open: they work its controls
        // and leave the quiz alone.
        QTest::newRow("Space, Left and Right on a radio button")
            << Sessions{{"F5", "click 1", "key Space", "key Left", "key Right", "key Space",
                         "cancel"}}
            << 0 << sequential << QString();
        QTest::newRow("Space, Left and Right in the edit box")
            << Sessions{{"F5", "click 2", "type 12", "key Left", "key Space", "key Right",
                         "key Right", "key Left", "text 1 2", "cancel"}}
            << 0 << sequential << QString();
        QTest::newRow("cancel changes nothing")
            << Sessions{{"F5", "click 2", "type 9", "cancel"}} << 0 << sequential << QString();
        QTest::newRow("Esc changes nothing")
            << Sessions{{"F5", "click 1", "key Escape"}} << 0 << sequential << QString();
        QTest::newRow("close box changes nothing")
            << Sessions{{"F5", "click 2", "type 9", "close"}} << 0 << sequential << QString();
        QTest::newRow("cancel in random mode keeps the shuffle")
            << Sessions{{"F5", "click 1", "ok"}, {"F5", "click 0", "cancel"}} << 1 << random
            << QString();
        QTest::newRow("OK without change restarts")
            << Sessions{{"F5", "ok"}} << 0 << sequential << wholeBank;
        QTest::newRow("OK without change in random mode restarts")
            << Sessions{{"F5", "click 1", "ok"}, {"F5", "selected 1", "ok"}} << 1 << random
            << Text("第 1 题 / 共 120 题");
        QTest::newRow("start ID with blanks around it")
            << Sessions{{"F5", "click 2", "type  25 ", "ok"}} << 2 << Text("模式: 从编号25开始")
            << Progress(1, kBankSize - 24, 25);
        QTest::newRow("start ID 50") << Sessions{{"F5", "click 2", "type 50", "ok"}} << 2
                                     << Text("模式: 从编号50开始") << Progress(1, 71, 50);
        QTest::newRow("start ID 0")
            << Sessions{{"F5", "click 2", "type 0", "ok"}} << 2 << fromOne << wholeBank;
        QTest::newRow("start ID -5")
            << Sessions{{"F5", "click 2", "type -5", "ok"}} << 2 << fromOne << wholeBank;
        QTest::newRow("start ID abc")
            << Sessions{{"F5", "click 2", "type abc", "ok"}} << 2 << fromOne << wholeBank;
        QTest::newRow("start ID empty")
            << Sessions{{"F5", "click 2", "type", "ok"}} << 2 << fromOne << wholeBank;
        QTest::newRow("start ID beyond 32 bits")
            << Sessions{{"F5", "click 2", "type 99999999999", "ok"}} << 2 << fromOne << wholeBank;
        QTest::newRow("start ID above every ID")  // the order falls back to the whole bank
            << Sessions{{"F5", "click 2", "type 500", "ok"}} << 2 << Text("模式: 从编号500开始")
            << wholeBank;
        QTest::newRow("Enter in the edit box confirms")
            << Sessions{{"F5", "click 2", "type 40", "key Return"}} << 2
            << Text("模式: 从编号40开始") << Progress(1, kBankSize - 39, 40);
        QTest::newRow("typed ID dropped by choosing another mode")
            << Sessions{{"F5", "click 2", "type 25", "ok"},
                        {"F5", "text 25", "click 2", "type 60", "click 0", "ok"},
                        {"F5", "selected 0", "edit off", "text 25", "ok"}}
            << 0 << sequential << wholeBank;
    }

    void sessions() {
        QFETCH(QList<QStringList>, sessions);
        QFETCH(int, mode);
        QFETCH(QString, modeText);
        QFETCH(QString, progress);

        SideFolder folder;
        auto window = OpenBank(folder, kBankSize);
        QVERIFY(window);
        TfrmMainProbe probe(*window);
        for (const QStringList& session : sessions.mid(0, sessions.size() - 1)) {
            RunSession(*window, session);
            if (QTest::currentTestFailed()) return;
        }
        // Third question, answer shown, counter at 1.
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        const QString questionBefore = probe.label("lblQuestion")->text();
        const QString progressBefore = probe.label("lblProgress")->text();
        const QString answerBefore = probe.label("lblAnswer")->text();
        const std::vector<std::int32_t> orderBefore = probe.order();
        QCOMPARE(probe.answeredCount(), 1);
        QVERIFY(answerBefore.mid(2).toInt() > 0);  // "答案N": the answer is shown

        RunSession(*window, sessions.last());
        if (QTest::currentTestFailed()) return;

        QCOMPARE(int(probe.mode()), mode);
        QCOMPARE(probe.label("lblMode")->text(), modeText);
        if (progress.isEmpty()) {
            QCOMPARE(probe.label("lblQuestion")->text(), questionBefore);
            QCOMPARE(probe.label("lblProgress")->text(), progressBefore);
            QCOMPARE(probe.label("lblAnswer")->text(), answerBefore);  // still shown
            QCOMPARE(probe.label("lblAnswered")->text(), Text("已答: 1 题"));
            QCOMPARE(probe.answeredCount(), 1);
            QVERIFY(probe.order() == orderBefore);  // also no fresh shuffle
        } else {
            QVERIFY2(probe.label("lblProgress")->text().startsWith(progress),
                     qPrintable(probe.label("lblProgress")->text()));
            QCOMPARE(probe.label("lblAnswered")->text(), Text("已答: 0 题"));
            QCOMPARE(probe.answeredCount(), 0);
            QCOMPARE(probe.label("lblHint")->text(), Text("请思考问题，点击“查看答案”可显示答案"));
            if (mode == qmRandom) {
                QVERIFY2(probe.order() != orderBefore, "no fresh shuffle");  // 1 in 120!
            }
        }
        QVERIFY(boxes_.boxes.isEmpty());
    }

    // A bank that is empty, or that the database layer refused at start-up so that no quiz
    // started, still lets F5 open the dialog; confirming it starts a quiz over no records.
    void emptyBankAfterConfirmation_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty table") << false;
        QTest::newRow("wrong password") << true;
    }

    void emptyBankAfterConfirmation() {
        QFETCH(bool, refused);
        SideFolder folder;
        if (refused) {
            folder.writeBankWithPassword(NumberedRows(3), u"not-the-password");
        } else {
            folder.writeBank({});
        }
        BoxRecorder boxes;
        auto window = OpenActiveWindow(folder, boxes);
        QVERIFY(window);
        QCOMPARE(boxes.boxes.size(), 1);  // the empty-bank or the error box at start-up
        TfrmMainProbe probe(*window);
        QCOMPARE(probe.quizActive(), !refused);
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);  // the end notice, if any
        RunSession(*window, {"F5", "click 2", "type 5", "ok"});
        QVERIFY(probe.quizActive());
        QCOMPARE(probe.label("lblQuestion")->text(), Text("无可用问答题目！"));
        QCOMPARE(probe.label("lblMode")->text(), Text("模式: 从编号5开始"));
        QCOMPARE(probe.label("lblHint")->text(), QString());
        QCOMPARE(probe.label("lblProgress")->text(), QString());
        QCOMPARE(probe.label("lblAnswer")->text(), QString());
        QCOMPARE(probe.label("lblAnswered")->text(), Text("已答: 0 题"));
        QCOMPARE(probe.questionCount(), 0);
        QCOMPARE(probe.orderCount(), 0);
        QCOMPARE(boxes.boxes.size(), 1);  // confirming reports nothing more
    }

    // The group's handler works on whatever dialog owns the group: it finds the edit box by its
    // name in any letter case, and does nothing when there is none.
    void groupHandlerFindsTheEditBoxByName() {
        SideFolder folder;
        auto window = OpenBank(folder, 3);
        QVERIFY(window);
        QDialog dialog;
        auto* group = new platform::RadioGroup(&dialog);
        for (const char* item : {"a", "b", "c"}) group->addItem(Text(item));
        auto* other = new QLineEdit(&dialog);
        other->setObjectName(QStringLiteral("edtSomethingElse"));
        auto* edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("EDTMODESTARTID"));
        edit->setText(QStringLiteral("42"));
        edit->setEnabled(false);

        group->setItemIndex(2);
        window->ModeGroupClick(group);
        QVERIFY(edit->isEnabled());
        QVERIFY(other->isEnabled());  // untouched
        group->setItemIndex(0);
        window->ModeGroupClick(group);
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral("42"));

        edit->setObjectName(QStringLiteral("edtRenamed"));
        group->setItemIndex(2);
        window->ModeGroupClick(group);  // no such control: nothing happens
        QVERIFY(!edit->isEnabled());
    }
};

QTEST_MAIN(ModeDialogTest)
#include "mode_dialog_test.moc"
