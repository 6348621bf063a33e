// The quiz states and transitions, driven by real key and mouse events sent to the window.
#include <QtTest>

#include "platform/application.h"
#include "quiz/quiz_texts.h"
#include "window_fixture.h"
#include "window_probe.h"

// Drives a real quiz window with synthetic input and checks its visible state after each step.
// Perform turns a short text step into key or mouse events for the window, or starts a new quiz
// directly, and Snapshot condenses the widgets into one line for comparison. The table-driven test
// alternates the two over a script, while the other tests cover an empty answer, a bank of one
// question and keyboard focus. Each test writes its own question bank and opens its own window, so
// quiz state does not pass from one to the next.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text,
                                    bool autorep, ushort count);

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The visible state as one line: question number, answer look, hint, counter and which
// buttons take clicks, e.g. "Q2 hidden prompt 1 P1N1S1". The answer look and the progress line
// are checked against the question on screen while the line is made.
QString Snapshot(TfrmMain& window) {
    // The probe gives access to the controls by field name and to the quiz's internal order and
    // counter, so displayed text can be compared with the state behind it.
    TfrmMainProbe probe(window);
    const QString question = probe.label("lblQuestion")->text();
    // Only a numbered question yields a value starting with Q, and that letter gates the progress
    // check further down. "问题2" loses its two leading characters and becomes "Q2"; an empty label
    // gives "-".
    QString number = question.isEmpty()                     ? QStringLiteral("-")
                     : question == Text(quiz::kNoQuestions) ? QStringLiteral("none")
                     : question.startsWith(QStringLiteral("问题"))
                         ? QStringLiteral("Q") + question.mid(2)
                         : QStringLiteral("?");
    const auto* answer = probe.label("lblAnswer");
    // QColor::rgb() carries an opaque alpha in its top byte, so the mask is needed before
    // comparing with six-digit colour literals.
    const QRgb answerColour = answer->fontColor().rgb() & 0xFFFFFF;
    const QRgb panelColour = probe.panel("pnlAnswer")->color().rgb() & 0xFFFFFF;
    const QString caption = probe.label("lblShowAnswer")->text();
    const QRgb buttonColour = probe.panel("pnlShowAnswer")->color().rgb() & 0xFFFFFF;
    QString look = QStringLiteral("mixed");
    // Text, both answer colours, button caption and button colour must all agree. If just some of
    // them were updated, the look stays "mixed", which no script expects. The shown look also ties
    // the answer to the question: for "Q2" the answer has to read "答案2", so a bank used with it
    // must number both texts alike.
    if (answer->text() == Text(quiz::kAnswerHidden) && answerColour == 0x662233 &&
        panelColour == 0xE5EDF0 && caption == QStringLiteral("查看答案") &&
        buttonColour == 0xF0D8C0) {
        look = QStringLiteral("hidden");
    } else if (number.startsWith(QLatin1Char('Q')) &&
               answer->text() == QStringLiteral("答案") + number.mid(1) &&
               answerColour == 0x006600 && panelColour == 0xE8F5E8 &&
               caption == QStringLiteral("隐藏答案") && buttonColour == 0xD4E8D4) {
        look = QStringLiteral("shown");
    } else if (answer->text().isEmpty()) {
        look = QStringLiteral("empty");
    }
    // A hint outside the known texts is passed through unchanged, so a failed comparison prints
    // what the window really displayed.
    const QString hintText = probe.label("lblHint")->text();
    const QString hint = hintText.isEmpty()                    ? QStringLiteral("-")
                         : hintText == Text(quiz::kPrompt)     ? QStringLiteral("prompt")
                         : hintText == Text(quiz::kHintShown)  ? QStringLiteral("shown")
                         : hintText == Text(quiz::kHintHidden) ? QStringLiteral("hidden")
                         : hintText == Text(quiz::kEndNotice)  ? QStringLiteral("end")
                                                               : hintText;
    const QString answered = probe.label("lblAnswered")->text();
    // Drops the four characters before the number and the two after it. A change in the length of
    // the counter wording must be matched here, or the fourth field goes wrong even though the
    // full-text check below passes.
    const QString count = answered.mid(4, answered.size() - 6);
    if (answered != QString::fromStdString(quiz::AnsweredText(probe.answeredCount()))) {
        return QStringLiteral("counter out of step: ") + answered;
    }
    // The position is read from the label itself: skip two characters, then take everything up to
    // the first space. Positions start at 1 while order() is indexed from 0, so position 2 looks
    // up order()[1], whose value selects the record. Rebuilding the whole line from these then
    // also checks the total and the ID.
    if (number.startsWith(QLatin1Char('Q'))) {
        const int position = QStringView(probe.label("lblProgress")->text())
                                 .mid(2)
                                 .toString()
                                 .section(' ', 0, 0)
                                 .toInt();
        const TQuestionRecord& record = probe.questions()[probe.order()[position - 1]];
        if (probe.label("lblProgress")->text() !=
            QString::fromStdString(quiz::ProgressLine(position, probe.orderCount(), record.ID))) {
            return QStringLiteral("bad progress line");
        }
    }
    // isEnabled() is also false when a parent is disabled, so the digit reflects whether the panel
    // can really take a click.
    const auto flag = [&](const char* name) {
        return probe.panel(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    };
    // The first call fills %1 to %4 together; each later call fills the lowest marker left. The
    // calls must therefore stay in the order previous, next, show answer.
    return QStringLiteral("%1 %2 %3 %4 P%5N%6S%7")
        .arg(number, look, hint, count)
        .arg(flag("pnlPrev"))
        .arg(flag("pnlNext"))
        .arg(flag("pnlShowAnswer"));
}

// Gives the point in window coordinates, as the mouse events go to the window and not to the
// control. Qt then finds the widget under that point, just as for a user's click.
QPoint CentreOf(TfrmMain& window, const char* name) {
    QWidget* control = TfrmMainProbe(window).control(name);
    return control->mapTo(&window, control->rect().center());
}

// Performs one step of a script:
//   a key name (Space, Left, Right, F5, Up, Down, Return, Escape), optionally prefixed by
//   "shift+" or "ctrl+", or by "repeat:" for an auto-repeated press;
//   "click:NAME" (a control by field name), "dclick:NAME" (a double click),
//   "drag:A>B" (pressed on A, released on B; "out" is outside every button),
//   "restart" (a new quiz, as after a confirmed mode dialog).
void Perform(TfrmMain& window, QString step) {
    QWindow* handle = window.windowHandle();
    if (step == QLatin1String("restart")) {
        // Starts the quiz directly, without the modal dialog, which would otherwise wait for input
        // in the middle of a script.
        TfrmMainProbe(window).startQuiz(qmSequential, 1);
        return;
    }
    if (step.startsWith(QLatin1String("click:"))) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, CentreOf(window, qPrintable(step.mid(6))));
        return;
    }
    if (step.startsWith(QLatin1String("dclick:"))) {
        QTest::mouseDClick(handle, Qt::LeftButton, {}, CentreOf(window, qPrintable(step.mid(7))));
        return;
    }
    if (step.startsWith(QLatin1String("drag:"))) {
        const QStringList ends = step.mid(5).split(QLatin1Char('>'));
        QTest::mousePress(handle, Qt::LeftButton, {}, CentreOf(window, qPrintable(ends[0])));
        // The move comes before the release so that the window sees the pointer leave the pressed
        // control.
        const QPoint to = ends[1] == QLatin1String("out") ? QPoint(275, 560)
                                                          : CentreOf(window, qPrintable(ends[1]));
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
        return;
    }
    Qt::KeyboardModifiers modifiers;
    bool repeat = false;
    // One prefix at most is stripped. A combined step such as "shift+repeat:Right" leaves
    // "repeat:Right", which the key lookup rejects.
    if (step.startsWith(QLatin1String("shift+"))) {
        modifiers = Qt::ShiftModifier;
        step = step.mid(6);
    } else if (step.startsWith(QLatin1String("ctrl+"))) {
        modifiers = Qt::ControlModifier;
        step = step.mid(5);
    } else if (step.startsWith(QLatin1String("repeat:"))) {
        repeat = true;
        step = step.mid(7);
    }
    const QMap<QString, Qt::Key> keys{{"Space", Qt::Key_Space},   {"Left", Qt::Key_Left},
                                      {"Right", Qt::Key_Right},   {"F5", Qt::Key_F5},
                                      {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                      {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}};
    // A failure here marks the test as failed but returns from Perform alone; the caller still
    // goes on to its own comparison.
    QVERIFY2(keys.contains(step), qPrintable(step));
    const Qt::Key key = keys.value(step);
    // QTest::keyClick sends an ordinary press and release, so an auto-repeated press has to go
    // through the lower-level function. No release follows, as with a key held down.
    if (repeat) {
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
        qt_handleKeyEvent(handle, QEvent::KeyPress, key, modifiers, text, true, 1);
        return;
    }
    QTest::keyClick(handle, key, modifiers);
}

}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答")); }
    void transitions_data();
    void transitions();
    void emptyAnswerCannotBeRevealed();
    void orderOfOneQuestion();
    void keysActOncePerPressWhateverHasFocus();
};

// QtTest calls this before transitions(), which then runs once per row with a fresh window.
void NavigationTest::transitions_data() {
    QTest::addColumn<int>("questions");
    // Alternating: a step, then the snapshot expected after it.
    QTest::addColumn<QStringList>("script");
    QTest::newRow("start-and-left-at-first")
        << 3
        << QStringList{"Left", "Q1 hidden prompt 0 P0N1S1", "click:lblPrev",
                       "Q1 hidden prompt 0 P0N1S1"};
    // The counter counts reveals, not distinct questions: hiding leaves it at 1, and revealing the
    // same question again makes it 2.
    QTest::newRow("reveal-hide-reveal-counts-twice") << 3
                                                     << QStringList{"Space",
                                                                    "Q1 shown shown 1 P0N1S1",
                                                                    "Space",
                                                                    "Q1 hidden hidden 1 P0N1S1",
                                                                    "click:pnlShowAnswer",
                                                                    "Q1 shown shown 2 P0N1S1"};
    QTest::newRow("stepping-hides-and-keeps-counter")
        << 3
        << QStringList{"Space", "Q1 shown shown 1 P0N1S1",   "Right", "Q2 hidden prompt 1 P1N1S1",
                       "Left",  "Q1 hidden prompt 1 P0N1S1", "Space", "Q1 shown shown 2 P0N1S1"};
    // Arriving at the last question leaves Next enabled. Only a further step forward shows the end
    // notice and disables it, after which the key, the panel and its label change nothing. Going
    // back to Q2 enables Next again.
    QTest::newRow("end-reached-and-left-again")
        << 3 << QStringList{"Right",         "Q2 hidden prompt 0 P1N1S1",
                            "click:pnlNext", "Q3 hidden prompt 0 P1N1S1",
                            "Right",         "Q3 hidden end 0 P1N0S1",
                            "Right",         "Q3 hidden end 0 P1N0S1",
                            "click:pnlNext", "Q3 hidden end 0 P1N0S1",
                            "click:lblNext", "Q3 hidden end 0 P1N0S1",
                            "Left",          "Q2 hidden prompt 0 P1N1S1"};
    // Reaching the end does not hide a revealed answer. Toggling it afterwards replaces the end
    // notice, yet Next stays disabled.
    QTest::newRow("end-with-answer-shown")
        << 2
        << QStringList{"Right", "Q2 hidden prompt 0 P1N1S1", "Space", "Q2 shown shown 1 P1N1S1",
                       "Right", "Q2 shown end 1 P1N0S1",     "Space", "Q2 hidden hidden 1 P1N0S1",
                       "Space", "Q2 shown shown 2 P1N0S1"};
    QTest::newRow("clicks-on-panels-and-labels")
        << 3 << QStringList{"click:lblShowAnswer", "Q1 shown shown 1 P0N1S1",
                            "click:lblNext",       "Q2 hidden prompt 1 P1N1S1",
                            "click:lblPrev",       "Q1 hidden prompt 1 P0N1S1"};
    // A button acts only when press and release both land on it, so the last two drags trigger
    // neither the button they start on nor the one they end on.
    QTest::newRow("press-on-one-release-elsewhere")
        << 3 << QStringList{"drag:pnlNext>out",           "Q1 hidden prompt 0 P0N1S1",
                            "drag:pnlNext>pnlShowAnswer", "Q1 hidden prompt 0 P0N1S1",
                            "drag:pnlShowAnswer>pnlNext", "Q1 hidden prompt 0 P0N1S1"};
    // Four questions leave room to notice a second action: it would show Q3 here, and on the
    // answer button it would hide the answer again.
    QTest::newRow("double-click-acts-once")
        << 4
        << QStringList{"dclick:pnlNext", "Q2 hidden prompt 0 P1N1S1", "dclick:pnlShowAnswer",
                       "Q2 shown shown 1 P1N1S1"};
    QTest::newRow("modifiers-ignored")
        << 3 << QStringList{"shift+Right", "Q2 hidden prompt 0 P1N1S1",
                            "ctrl+Space",  "Q2 shown shown 1 P1N1S1",
                            "shift+Left",  "Q1 hidden prompt 1 P0N1S1"};
    QTest::newRow("auto-repeat-steps-each-time")
        << 3 << QStringList{"repeat:Right", "Q2 hidden prompt 0 P1N1S1",
                            "repeat:Right", "Q3 hidden prompt 0 P1N1S1",
                            "repeat:Right", "Q3 hidden end 0 P1N0S1",
                            "repeat:Space", "Q3 shown shown 1 P1N0S1"};
    QTest::newRow("other-keys-do-nothing")
        << 3
        << QStringList{
               "Up",     "Q1 hidden prompt 0 P0N1S1", "Down",   "Q1 hidden prompt 0 P0N1S1",
               "Return", "Q1 hidden prompt 0 P0N1S1", "Escape", "Q1 hidden prompt 0 P0N1S1"};
    // F5 and "切换模式" open the modal mode dialog; ui_mode_dialog_test drives them.
    QTest::newRow("new-quiz-resets-counter-and-next")
        << 2
        << QStringList{"Space", "Q1 shown shown 1 P0N1S1", "Right",   "Q2 hidden prompt 1 P1N1S1",
                       "Right", "Q2 hidden end 1 P1N0S1",  "restart", "Q1 hidden prompt 0 P0N1S1"};
    // With an empty bank the buttons start enabled, and Next is disabled only after a step
    // forward. Unlike the row above, a restart clears the end notice but leaves Next disabled.
    QTest::newRow("no-questions") << 0 << QStringList{"Space",   "none empty - 0 P1N1S1",
                                                      "Left",    "none empty - 0 P1N1S1",
                                                      "Right",   "none empty end 0 P1N0S1",
                                                      "restart", "none empty - 0 P1N0S1"};
}

void NavigationTest::transitions() {
    QFETCH(int, questions);
    QFETCH(QStringList, script);
    SideFolder folder;
    folder.writeBank(NumberedRows(questions));
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    // An empty bank is expected to raise exactly one message box on opening, and a filled one
    // none.
    QCOMPARE(boxes.boxes.size(), questions == 0 ? 1 : 0);
    if (questions > 0) QCOMPARE(Snapshot(*window), QStringLiteral("Q1 hidden prompt 0 P0N1S1"));
    for (int i = 0; i + 1 < script.size(); i += 2) {
        Perform(*window, script[i]);
        // The step is appended to both sides, which leaves the result unchanged but names the
        // failing step in the output.
        QCOMPARE(Snapshot(*window) + " after " + script[i], script[i + 1] + " after " + script[i]);
    }
}

void NavigationTest::emptyAnswerCannotBeRevealed() {
    SideFolder folder;
    // The question keeps its numbered text so that Snapshot reports Q1; only the answer is empty.
    // Key, click and auto-repeat must all leave the counter at 0 and the prompt in place.
    folder.writeBank({{std::int64_t{1}, std::u16string(u"问题1"), std::u16string()}});
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    for (const char* step : {"Space", "click:pnlShowAnswer", "repeat:Space"}) {
        Perform(*window, step);
        QCOMPARE(Snapshot(*window), QStringLiteral("Q1 hidden prompt 0 P0N1S1"));
    }
}

void NavigationTest::orderOfOneQuestion() {
    SideFolder folder;
    folder.writeBank(NumberedRows(1));
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    QCOMPARE(Snapshot(*window), QStringLiteral("Q1 hidden prompt 0 P0N1S1"));
    // Previous is already disabled on the first question, so stepping past the only one disables
    // both directions. The clicks that follow must have no effect, while the answer can still be
    // revealed.
    Perform(*window, "Right");
    QCOMPARE(Snapshot(*window), QStringLiteral("Q1 hidden end 0 P0N0S1"));
    Perform(*window, "click:pnlNext");
    Perform(*window, "click:pnlPrev");
    QCOMPARE(Snapshot(*window), QStringLiteral("Q1 hidden end 0 P0N0S1"));
    Perform(*window, "click:pnlShowAnswer");
    QCOMPARE(Snapshot(*window), QStringLiteral("Q1 shown shown 1 P0N0S1"));
}

void NavigationTest::keysActOncePerPressWhateverHasFocus() {
    SideFolder folder;
    // Five questions are just enough: three focus targets lead from Q1 to Q4, and the final press
    // needs a Q5 to move to.
    folder.writeBank(NumberedRows(5));
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    TfrmMainProbe probe(*window);
    // Whichever widget of the window holds the focus, one press steps exactly once.
    const char* targets[] = {"pnlShowAnswer", "lblQuestion", "pnlButtons"};
    int expected = 1;
    for (const char* name : targets) {
        QWidget* target = probe.control(name);
        target->setFocusPolicy(Qt::StrongFocus);
        target->setFocus();
        Perform(*window, "Right");
        ++expected;
        // Only the question field is compared. A press handled twice would show Q3 instead of Q2
        // on the first pass.
        QCOMPARE(Snapshot(*window).section(' ', 0, 0), QStringLiteral("Q%1").arg(expected));
    }
    // Each step leaves the focus on a stand-in of the question, for screen readers; from there
    // too a press acts once.
    QWidget* focus = window->focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->parentWidget(), probe.control("lblQuestion"));
    Perform(*window, "Right");
    QCOMPARE(Snapshot(*window).section(' ', 0, 0), QStringLiteral("Q%1").arg(expected + 1));
    // The window and its children take no input-method composition.
    QVERIFY(!window->testAttribute(Qt::WA_InputMethodEnabled));
    // findChildren() searches recursively, so nested widgets are covered as well as direct
    // children.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        QVERIFY(!child->testAttribute(Qt::WA_InputMethodEnabled));
    }
}

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included here, after
// the class.
QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
