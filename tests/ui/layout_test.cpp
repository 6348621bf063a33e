// The window's layout read back from a grab: every control's bounds, colours and bevels, the
// labels' fonts and drawing settings, the window's own properties, and the three orders.
#include <QAccessible>
#include <QFontInfo>
#include <QtTest>

#include "platform/application.h"
#include "platform/panel.h"
#include "quiz/quiz_texts.h"
#include "quiz/text_limits.h"
#include "window_fixture.h"
#include "window_probe.h"

namespace {

// Qt Test cases that open the quiz window on a bank written for the test and compare what Qt
// reports or paints with literal values. A slot with a matching _data slot runs once per row, and
// each row opens its own window, so no quiz state passes from one row to the next. Controls are
// reached by name through TfrmMainProbe. The static checks build the window with Fixture, while
// the order and long-text checks write their own bank, open the window on it and then drive the
// quiz by startQuiz or key events.
constexpr QRgb kLight = platform::kBevelHighlight;
// Both bevel colours come from the platform layer, so the expected edges follow a change made
// there, while the fills in pixels_data are literals and must be edited by hand.
constexpr QRgb kDark = platform::kBevelShadow;
// What the margins and gaps show: the window paints its background over its own colour, and
// with no bg_poetry.bmp in the test folder that background is the plain #F5EBDC.
constexpr QRgb kWindow = 0xF5EBDC;

// `count` characters of `pattern` repeated.
QString Repeated(const QString& pattern, std::size_t count) {
    // Grows by whole patterns until there is enough text, so the pattern must not be empty or the
    // loop would not end.
    QString text;
    while (static_cast<std::size_t>(text.size()) < count) text += pattern;
    // Cuts the surplus, possibly in the middle of a pattern: 12 characters asked up to 30 grow to
    // 36 and are cut back to 30.
    return text.left(static_cast<qsizetype>(count));
}

// The block `label` draws for its text lies inside the label: nothing is cut off.
bool DrawnWhole(const platform::Label& label) {
    // The rectangle has the label's real width, so wrapping happens where it would on screen, but
    // a practically unlimited height, so the block's full height can be measured.
    const QRect block = label.fontMetrics().boundingRect(QRect(0, 0, label.width(), 0x3FFFFFFF),
                                                         label.textFlags(), label.text());
    // All three tests are needed: a negative top loses the first line, a word too long to wrap can
    // exceed the width, and too many lines exceed the height.
    return label.textTop() >= 0 && block.width() <= label.width() &&
           block.height() <= label.height();
}

// Turns a colour into text such as #5A627A, padded with zeros to six digits, so that a failed
// comparison prints readable colours.
QString Hex(QRgb colour) {
    // The mask drops the alpha byte. A grabbed pixel reads 0xFF5A627A while the rows hold
    // 0x5A627A, and without the mask the two would never match.
    return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

struct Fixture : NumberedQuiz {
    using NumberedQuiz::NumberedQuiz;
    // Renders the window with its child controls into an image. The fixed 32-bit format makes
    // pixel reads independent of the format the platform's pixmap uses.
    QImage grab() { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

}  // namespace

// Qt Test calls the private slots in declaration order and pairs each test with the slot of the
// same name plus _data, so both names must change together.
class LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before the first test, so the title is in place before any window opens;
    // windowProperties expects this same string.
    void initTestCase() { platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答")); }
    void windowProperties();
    void bounds_data();
    void bounds();
    void pixels_data();
    void pixels();
    void labels_data();
    void labels();
    void cursorsAndAccessibility();
    void orders_data();
    void orders();
    void randomOrderVisitsEveryQuestionOnce();
    void longestTextsShowWhole_data();
    void longestTextsShowWhole();
};

void LayoutTest::windowProperties() {
    Fixture f(2);
    QVERIFY(f.window);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Varnelo诗词问答"));
    QCOMPARE(f.window->size(), QSize(550, 620));
    // Minimum and maximum equal to the size leave the user no range for resizing.
    QCOMPARE(f.window->minimumSize(), QSize(550, 620));
    QCOMPARE(f.window->maximumSize(), QSize(550, 620));
    const Qt::WindowFlags flags = f.window->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The grab is measured in device pixels, so this equality also shows a scale factor of 1,
    // which the coordinates in pixels_data depend on.
    QCOMPARE(f.grab().size(), QSize(550, 620));
}

void LayoutTest::bounds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");  // in window coordinates
    // Each rectangle is x, y, width, height. The bottom border shows the sum: 614 + 6 = 620, the
    // window's height. A button's label has the same rectangle as its panel and so covers it
    // completely.
    const QList<QPair<const char*, QRect>> rows{
        {"pnlTopBorder", {0, 0, 550, 6}},         {"pnlBottomBorder", {0, 614, 550, 6}},
        {"pnlHeader", {20, 10, 510, 85}},         {"lblTitle", {20, 18, 510, 45}},
        {"lblSubtitle", {20, 65, 510, 22}},       {"pnlStatus", {20, 102, 510, 64}},
        {"lblMode", {35, 106, 230, 36}},          {"lblAnswered", {380, 106, 135, 36}},
        {"lblHint", {35, 142, 480, 18}},          {"lblQuestion", {20, 172, 510, 120}},
        {"lblProgress", {20, 296, 510, 26}},      {"pnlAnswer", {20, 328, 510, 130}},
        {"lblAnswerCaption", {20, 334, 510, 20}}, {"lblAnswer", {30, 358, 490, 90}},
        {"pnlButtons", {20, 468, 510, 110}},      {"pnlPrev", {40, 478, 110, 36}},
        {"lblPrev", {40, 478, 110, 36}},          {"pnlShowAnswer", {160, 478, 110, 36}},
        {"lblShowAnswer", {160, 478, 110, 36}},   {"pnlNext", {280, 478, 110, 36}},
        {"lblNext", {280, 478, 110, 36}},         {"pnlSwitchMode", {400, 478, 110, 36}},
        {"lblSwitchMode", {400, 478, 110, 36}},
    };
    // The name serves as the row's tag and, converted to QString, as its data, because QFETCH
    // needs exactly the column's declared type.
    for (const auto& [name, rect] : rows) QTest::newRow(name) << QString(name) << rect;
}

void LayoutTest::bounds() {
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    Fixture f(3);
    QVERIFY(f.window);
    QWidget* control = TfrmMainProbe(*f.window).control(name);
    QVERIFY(control);
    // True only if the control and all its ancestors up to the window are shown, so this also
    // requires an open window.
    QVERIFY(control->isVisible());
    // A widget's own position is relative to its parent, so the corner is mapped to the window
    // first; otherwise a label nested in a panel would not match its row.
    QCOMPARE(QRect(control->mapTo(f.window.get(), QPoint(0, 0)), control->size()), rect);
}

void LayoutTest::pixels_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("colour");
    // Points follow from the rectangles in bounds_data, the last pixel being start + size - 1: the
    // header at 20, 10 sized 510 by 85 ends at 529, 94. The status box has its outer bevel at 102,
    // a one-pixel border at 103 and the inner bevel at 104; the answer box has a border of two
    // pixels, so its inner bevel starts at 331. The buttons reverse the light and dark edges and
    // have no border between the bevels. Moving a panel means recomputing its points here.
    const QList<std::tuple<const char*, QPoint, QRgb>> rows{
        {"top-strip", {0, 0}, 0x5A627A},
        {"top-strip-last-row", {549, 5}, 0x5A627A},
        {"below-top-strip", {275, 6}, kWindow},
        {"bottom-strip", {0, 614}, 0x5A627A},
        {"bottom-strip-corner", {549, 619}, 0x5A627A},
        {"above-bottom-strip", {275, 613}, kWindow},
        {"left-margin", {19, 300}, kWindow},
        {"right-margin", {530, 300}, kWindow},
        {"header-corner", {20, 10}, 0xF5EBDC},
        {"header-last", {529, 94}, 0xF5EBDC},
        {"gap-header-status", {275, 96}, kWindow},
        {"status-outer-top-left", {20, 102}, kLight},
        {"status-outer-top-right", {529, 102}, kDark},
        {"status-outer-bottom", {275, 165}, kDark},
        {"status-border", {21, 103}, 0xEBDDD4},
        {"status-inner-top-left", {22, 104}, kDark},
        {"status-inner-bottom-right", {527, 163}, kLight},
        {"status-fill", {24, 160}, 0xEBDDD4},
        {"question-box-top-left", {20, 172}, 0xE8F0F5},
        {"question-box-bottom-right", {529, 291}, 0xE8F0F5},
        {"below-question-box", {20, 292}, kWindow},
        {"progress-background", {21, 297}, kWindow},
        {"answer-outer-top-left", {20, 328}, kLight},
        {"answer-border", {22, 330}, 0xE5EDF0},
        {"answer-inner-top-left", {23, 331}, kDark},
        {"answer-inner-bottom-right", {526, 454}, kLight},
        {"answer-outer-bottom-right", {529, 457}, kDark},
        {"answer-fill", {25, 455}, 0xE5EDF0},
        {"gap-answer-buttons", {275, 462}, kWindow},
        {"bar-left-of-buttons", {39, 480}, 0xF5EBDC},
        {"bar-between-buttons", {155, 490}, 0xF5EBDC},
        {"bar-below-buttons", {275, 560}, 0xF5EBDC},
        {"bar-last", {529, 577}, 0xF5EBDC},
        {"below-bar", {275, 578}, kWindow},
        {"prev-outer-top-left", {40, 478}, kDark},
        {"prev-inner-top-left", {41, 479}, kLight},
        {"prev-inner-bottom-right", {148, 512}, kDark},
        {"prev-outer-bottom-right", {149, 513}, kLight},
        {"prev-fill", {43, 481}, 0xDCBEA0},
        {"show-fill", {163, 481}, 0xF0D8C0},
        {"next-fill", {283, 481}, 0xDCBEA0},
        {"mode-fill", {403, 481}, 0xC8E4D4},
        {"mode-outer-right", {509, 490}, kLight},
    };
    for (const auto& [name, point, colour] : rows) QTest::newRow(name) << point << colour;
}

void LayoutTest::pixels() {
    QFETCH(QPoint, point);
    QFETCH(QRgb, colour);
    Fixture f(3);
    QVERIFY(f.window);
    // Both sides go through Hex because only the grabbed pixel carries an alpha byte.
    QCOMPARE(Hex(f.grab().pixel(point)), Hex(colour));
}

void LayoutTest::labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("align");  // horizontal alignment | wrap | mnemonic flags
    QTest::addColumn<QString>("text");
    const int wrap = Qt::TextWordWrap;
    const int accel = Qt::TextShowMnemonic;
    const int centre = Qt::AlignHCenter;
    // The texts are those of a quiz just opened on three questions: first question, answer hidden,
    // nothing answered yet. The title is the one label without the mnemonic flag.
    const QList<std::tuple<const char*, int, QRgb, bool, int, const char*>> rows{
        {"lblTitle", 37, 0x8B1818, true, centre, "Varnelo诗词问答"},
        {"lblSubtitle", 16, 0x662233, false, centre | accel, "ǎ古典诗词·问答模式à"},
        {"lblMode", 16, 0x3C1E00, true, Qt::AlignLeft | wrap | accel, "模式: 顺序答题"},
        {"lblAnswered", 16, 0x3C1E00, true, Qt::AlignRight | wrap | accel, "已答: 0 题"},
        {"lblHint", 15, 0x3C1E00, true, centre | accel, "请思考问题，点击“查看答案”可显示答案"},
        {"lblQuestion", 24, 0x13458B, true, centre | wrap | accel, "问题1"},
        {"lblProgress", 17, 0x8B1818, true, centre | accel, "第 1 题 / 共 3 题  （编号: 1）"},
        {"lblAnswerCaption", 15, 0x662233, false, centre | accel, "— 答案区 —"},
        {"lblAnswer", 21, 0x662233, true, centre | wrap | accel,
         "答案已隐藏，点击“查看答案”按钮显示"},
        {"lblPrev", 13, 0x3C1E00, true, centre | accel, "上一题"},
        {"lblShowAnswer", 13, 0x3C1E00, true, centre | accel, "查看答案"},
        {"lblNext", 13, 0x3C1E00, true, centre | accel, "下一题"},
        {"lblSwitchMode", 13, 0x3C1E00, true, centre | accel, "切换模式"},
    };
    for (const auto& [name, pixels, colour, bold, align, text] : rows) {
        // The literals are plain UTF-8 bytes, so they are decoded explicitly here.
        QTest::newRow(name) << QString(name) << pixels << colour << bold << align
                            << QString::fromUtf8(text);
    }
}

void LayoutTest::labels() {
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(QRgb, colour);
    QFETCH(bool, bold);
    QFETCH(int, align);
    QFETCH(QString, text);
    Fixture f(3);
    QVERIFY(f.window);
    platform::Label* label = TfrmMainProbe(*f.window).label(name);
    QVERIFY(label);
    // QFontInfo describes the font actually matched, not the one requested, so a missing font
    // shows up as a wrong family or size.
    const QFontInfo font(label->font());
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
#if defined(Q_OS_LINUX)
    // The matched family depends on the installed fonts, hence the check on one platform only.
    QCOMPARE(font.family(), QStringLiteral("AR PL UKai CN"));
#endif
    QCOMPARE(Hex(label->fontColor().rgb()), Hex(colour));
    // Only the top alignment is removed before the comparison, so any other flag missing from the
    // row, such as vertical centring, fails the test.
    QCOMPARE(label->textFlags() & ~Qt::AlignTop, align);
    QCOMPARE(label->text(), text);
}

void LayoutTest::cursorsAndAccessibility() {
    Fixture f(2);
    QVERIFY(f.window);
    TfrmMainProbe probe(*f.window);
    for (const char* name :
         {"pnlShowAnswer", "lblShowAnswer", "pnlNext", "lblNext", "pnlSwitchMode"}) {
        QCOMPARE(probe.control(name)->cursor().shape(), Qt::PointingHandCursor);
    }
    // pnlPrev starts disabled at the first question.
    for (const char* name :
         {"pnlPrev", "lblPrev", "pnlHeader", "lblQuestion", "pnlAnswer", "pnlButtons"}) {
        // The other controls in this list are not clickable and keep the arrow too.
        QCOMPARE(probe.control(name)->cursor().shape(), Qt::ArrowCursor);
    }
    // Qt caches and owns these interfaces, so they are not deleted here and can be read again
    // after the key presses.
    QAccessibleInterface* show =
        QAccessible::queryAccessibleInterface(probe.control("pnlShowAnswer"));
    QAccessibleInterface* prev = QAccessible::queryAccessibleInterface(probe.control("pnlPrev"));
    // The question is read from the stand-in that carries it (ui_screen_reader_test).
    const auto questionInfo = [&] {
        return QAccessible::queryAccessibleInterface(probe.label("lblQuestion")->voice());
    };
    QCOMPARE(show->role(), QAccessible::Button);
    QCOMPARE(show->text(QAccessible::Name), QStringLiteral("查看答案"));
    QVERIFY(prev->state().disabled);
    QCOMPARE(questionInfo()->role(), QAccessible::Client);
    QCOMPARE(questionInfo()->text(QAccessible::Name), QStringLiteral("问题1"));
    // Space shows the first answer, Right moves to question 2, and the second Space shows that
    // answer. The checks below therefore expect the button to offer hiding, and the previous
    // button to be enabled.
    QTest::keyClick(f.window->windowHandle(), Qt::Key_Space);
    QTest::keyClick(f.window->windowHandle(), Qt::Key_Right);
    QTest::keyClick(f.window->windowHandle(), Qt::Key_Space);
    QCOMPARE(show->text(QAccessible::Name), QStringLiteral("隐藏答案"));
    QVERIFY(!prev->state().disabled);
    QCOMPARE(questionInfo()->text(QAccessible::Name), QStringLiteral("问题2"));
    QCOMPARE(probe.control("pnlPrev")->cursor().shape(), Qt::PointingHandCursor);
}

void LayoutTest::orders_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("startId");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("firstId");
    QTest::addColumn<QString>("firstLine");
    // The total in each line is the number of IDs from the start ID upwards: 120 - 50 + 1 = 71 for
    // start 50. A start of 500 lies above every ID, and the whole bank is used. The last row holds
    // 10, 12, 14, 16 and 18, of which four remain from 12 on.
    QTest::newRow("sequential") << int(qmSequential) << 1 << 120 << 1
                                << QStringLiteral("第 1 题 / 共 120 题  （编号: 1）");
    QTest::newRow("from-id-50") << int(qmFromID) << 50 << 120 << 1
                                << QStringLiteral("第 1 题 / 共 71 题  （编号: 50）");
    QTest::newRow("from-id-above-all")
        << int(qmFromID) << 500 << 120 << 1 << QStringLiteral("第 1 题 / 共 120 题  （编号: 1）");
    QTest::newRow("from-id-between-gaps")
        << int(qmFromID) << 12 << 5 << 10 << QStringLiteral("第 1 题 / 共 4 题  （编号: 12）");
}

void LayoutTest::orders() {
    QFETCH(int, mode);
    QFETCH(int, startId);
    QFETCH(int, questions);
    QFETCH(int, firstId);
    QFETCH(QString, firstLine);
    SideFolder folder;
    // A first ID of 10 also selects steps of 2 between IDs, so a new row with that first ID gets
    // the gaps as well.
    folder.writeBank(NumberedRows(questions, firstId, firstId == 10 ? 2 : 1));
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    TfrmMainProbe probe(*window);
    // Starts the quiz directly in place of the one begun when the window opened, without going
    // through the mode dialog. The mode travels as an int column and is cast back here.
    probe.startQuiz(TQuizMode(mode), startId);
    QCOMPARE(probe.label("lblProgress")->text(), firstLine);
    QVERIFY(!probe.panel("pnlPrev")->isEnabled());
}

void LayoutTest::randomOrderVisitsEveryQuestionOnce() {
    SideFolder folder;
    // IDs 101 to 130 cannot be confused with positions 1 to 30, so a progress line showing one for
    // the other fails.
    folder.writeBank(NumberedRows(30, 101));
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    TfrmMainProbe probe(*window);
    probe.startQuiz(qmRandom, 1);
    QList<int> seen;
    for (int position = 1; position <= 30; ++position) {
        const QString line = probe.label("lblProgress")->text();
        QVERIFY2(line.startsWith(QStringLiteral("第 %1 题 / 共 30 题  （编号: ").arg(position)),
                 qPrintable(line));
        // Takes what follows the ID caption, such as 117）, and chops the closing bracket. Text
        // that is not a number becomes 0 and fails the range check below.
        seen.append(line.section(QStringLiteral("编号: "), 1).chopped(1).toInt());
        // The last pass presses Right once more on the final question; nothing is read after it.
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    }
    QList<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    // Thirty sorted values equal to 101 up to 130 leave no room for a repeated or skipped
    // question.
    for (int i = 0; i < 30; ++i) QCOMPARE(sorted[i], 101 + i);
    QVERIFY(seen != sorted);  // a shuffle of 30 in bank order has probability 1/30!
    // A new random quiz gets a new shuffle.
    const std::vector<std::int32_t> first = probe.order();
    probe.startQuiz(qmRandom, 1);
    QVERIFY(probe.order() != first);
}

void LayoutTest::longestTextsShowWhole_data() {
    QTest::addColumn<QString>("pattern");
    // Full-width glyphs are the widest a bank holds; punctuation that may not start a line
    // makes the line breaking end lines early.
    QTest::newRow("ideographs") << QStringLiteral("鬱");
    QTest::newRow("poem with punctuation") << QStringLiteral("床前明月光，疑是地上霜。");
    QTest::newRow("full-width letters") << QStringLiteral("ＷＭ");
    // The trailing space separates the repeats, so lines can break between words instead of the
    // text forming one unbreakable word.
    QTest::newRow("latin words") << QStringLiteral("Wandering Moon ");
}

void LayoutTest::longestTextsShowWhole() {
    QFETCH(QString, pattern);
    const QString question = Repeated(pattern, quiz::kMaxQuestionCharacters);
    const QString answer = Repeated(pattern, quiz::kMaxAnswerCharacters);
    SideFolder folder;
    folder.writeBank({{std::int64_t{1}, question.toStdU16String(), answer.toStdU16String()}});
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    TfrmMainProbe probe(*window);
    // Reveals the answer; until then the answer label holds the hidden-answer notice and the
    // comparison below would fail.
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    const platform::Label* shownQuestion = probe.label("lblQuestion");
    const platform::Label* shownAnswer = probe.label("lblAnswer");
    // The full texts are compared before measuring, since a text shortened on its way from the
    // bank would fit and hide the problem.
    QCOMPARE(shownQuestion->text(), question);
    QCOMPARE(shownAnswer->text(), answer);
    QVERIFY2(DrawnWhole(*shownQuestion), "the question is cut off");
    QVERIFY2(DrawnWhole(*shownAnswer), "the answer is cut off");
}

// Supplies main with an application object. The .moc file is included below because a Q_OBJECT
// class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
