// Start-up of the window on side-file folders of the tests' own: the boxes that a missing,
// empty, refused or damaged bank gives, the state the window is left in, the ID rules, and the
// end of the window when it is closed.
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

#include "bank/question_bank.h"
#include "platform/application.h"
#include "quiz/quiz_texts.h"
#include "varnelo_config.h"
#include "window_fixture.h"
#include "window_probe.h"

namespace {

enum class Bank {
    ThreeQuestions,
    Missing,
    EmptyTable,
    EmptyTableNoQuestionColumn,
    WrongPassword,
    Damaged,
    Truncated
};

void MakeBank(SideFolder& folder, Bank kind) {
    switch (kind) {
        case Bank::ThreeQuestions:
            folder.writeBank(NumberedRows(3));
            break;
        case Bank::Missing:
            break;
        case Bank::EmptyTable:
            folder.writeBank({});
            break;
        case Bank::EmptyTableNoQuestionColumn: {
            jet::NewTable table;
            table.name = u"questions";
            table.columns = {{u"ID", jet::ColumnType::Long}, {u"ANSWER", jet::ColumnType::Memo}};
            folder.writeTable(table);
            break;
        }
        case Bank::WrongPassword:
            folder.writeBankWithPassword(NumberedRows(3), u"not-the-password");
            break;
        case Bank::Damaged: {
            QByteArray bytes(8192, '\0');
            for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) & 0xFF);
            folder.writeBytes(QStringLiteral("db21.mdb"), bytes);
            break;
        }
        case Bank::Truncated: {
            folder.writeBank(NumberedRows(200));
            QFile file(folder.filePath(QStringLiteral("db21.mdb")));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(file.size() / 3));
            break;
        }
    }
}

// What the database layer says about the bank in `folder`, as the user must see it.
QString LayerMessage(const SideFolder& folder) {
    bank::QuestionList questions;
    std::int32_t count = 0;
    try {
        bank::loadQuestionBank(QString(folder.path() + QLatin1Char('/')).toStdString(),
                               varnelo::config::kDatabasePassword, questions, count, {});
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

void Press(TfrmMain& window, Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

void ClickCentre(TfrmMain& window, QWidget* control) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      control->mapTo(&window, control->rect().center()));
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::SetApplicationTitle(QStringLiteral("Varnelo诗词问答")); }
    void failures_data();
    void failures();
    void idRules_data();
    void idRules();
    void nullTextsAreEmpty();
    void firstQuestionAfterStart();
    void closing_data();
    void closing();
};

void StartupTest::failures_data() {
    QTest::addColumn<int>("bank");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");  // empty: the database layer's message
    QTest::addColumn<bool>("quizStarted");
    const QString error = QStringLiteral("错误");
    const QString empty = QStringLiteral("数据库 questions 表中没有问答题目！");
    const QString title = QStringLiteral("Varnelo诗词问答");
    QTest::newRow("no-database") << int(Bank::Missing) << error << QString("missing") << true;
    QTest::newRow("empty-table") << int(Bank::EmptyTable) << error << empty << true;
    QTest::newRow("empty-table-without-question-column")
        << int(Bank::EmptyTableNoQuestionColumn) << error << empty << true;
    QTest::newRow("wrong-password") << int(Bank::WrongPassword) << title << QString() << false;
    QTest::newRow("damaged-file") << int(Bank::Damaged) << title << QString() << false;
    QTest::newRow("truncated-file") << int(Bank::Truncated) << title << QString() << false;
}

void StartupTest::failures() {
    QFETCH(int, bank);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(bool, quizStarted);
    SideFolder folder;
    MakeBank(folder, Bank(bank));
    if (text == QLatin1String("missing")) {
        text = QStringLiteral("找不到数据库文件：") +
               QDir::toNativeSeparators(folder.path() + QStringLiteral("/db21.mdb"));
    } else if (text.isEmpty()) {
        const QString message = LayerMessage(folder);
        QVERIFY2(!message.isEmpty(), "the layer accepted the bank");
        text = platform::WithFullStop(message);
    }

    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    CheckSingleErrorBox(boxes, caption, text);
    if (QTest::currentTestFailed()) return;

    TfrmMainProbe probe(*window);
    QCOMPARE(probe.quizActive(), quizStarted);
    QCOMPARE(probe.questionCount(), 0);
    QCOMPARE(probe.label("lblQuestion")->text(),
             quizStarted ? Text(quiz::kNoQuestions) : QString());
    for (const char* name : {"lblAnswer", "lblProgress", "lblHint"}) {
        QCOMPARE(probe.label(name)->text(), QString());
    }
    QCOMPARE(probe.label("lblAnswered")->text(), QStringLiteral("已答: 0 题"));
    QCOMPARE(probe.label("lblMode")->text(), QStringLiteral("模式: 顺序答题"));
    for (const char* name : {"pnlPrev", "pnlShowAnswer", "pnlNext", "pnlSwitchMode"}) {
        QVERIFY2(probe.panel(name)->isEnabled(), name);
    }

    // Space, Left and the answer and previous buttons do nothing in either state.
    Press(*window, Qt::Key_Space);
    Press(*window, Qt::Key_Left);
    ClickCentre(*window, probe.control("pnlShowAnswer"));
    ClickCentre(*window, probe.control("pnlPrev"));
    QCOMPARE(probe.label("lblHint")->text(), QString());
    QCOMPARE(probe.label("lblAnswer")->text(), QString());
    QCOMPARE(probe.answeredCount(), 0);

    // Right: the end notice once a quiz has started (even with no questions), nothing before.
    Press(*window, Qt::Key_Right);
    QCOMPARE(probe.label("lblHint")->text(), quizStarted ? Text(quiz::kEndNotice) : QString());
    QCOMPARE(probe.panel("pnlNext")->isEnabled(), !quizStarted);
    QVERIFY(probe.panel("pnlPrev")->isEnabled());
    QCOMPARE(boxes.boxes.size(), 1);
}

void StartupTest::idRules_data() {
    QTest::addColumn<std::vector<BankRow>>("rows");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("questions");
    const auto row = [](jet::Value id, const char16_t* question) {
        return BankRow{std::move(id), std::u16string(question), std::u16string(u"答")};
    };
    QTest::newRow("5-7-9") << std::vector<BankRow>{row(std::int64_t{5}, u"甲"),
                                                   row(std::int64_t{7}, u"乙"),
                                                   row(std::int64_t{9}, u"丙")}
                           << QList<int>{5, 7, 9} << QStringList{"甲", "乙", "丙"};
    QTest::newRow("stored-out-of-order")
        << std::vector<BankRow>{row(std::int64_t{9}, u"丙"), row(std::int64_t{5}, u"甲"),
                                row(std::int64_t{7}, u"乙")}
        << QList<int>{5, 7, 9} << QStringList{"甲", "乙", "丙"};
    // Nulls sort first; a null or zero ID becomes the row's position, even when another row
    // has that number.
    QTest::newRow("null-first-becomes-1")
        << std::vector<BankRow>{row(std::int64_t{1}, u"乙"), row(std::monostate{}, u"甲"),
                                row(std::int64_t{3}, u"丙")}
        << QList<int>{1, 1, 3} << QStringList{"甲", "乙", "丙"};
    QTest::newRow("zero-third-becomes-3")
        << std::vector<BankRow>{row(std::int64_t{3}, u"丁"), row(std::int64_t{-2}, u"甲"),
                                row(std::int64_t{0}, u"丙"), row(std::int64_t{-1}, u"乙")}
        << QList<int>{-2, -1, 3, 3} << QStringList{"甲", "乙", "丙", "丁"};
    QTest::newRow("text-ids") << std::vector<BankRow>{row(std::u16string(u"7"), u"乙"),
                                                      row(std::u16string(u"abc"), u"丙"),
                                                      row(std::u16string(u"5"), u"甲")}
                              << QList<int>{5, 7, 3} << QStringList{"甲", "乙", "丙"};
}

void StartupTest::idRules() {
    QFETCH(std::vector<BankRow>, rows);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, questions);
    SideFolder folder;
    folder.writeBank(rows);
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    QCOMPARE(boxes.boxes.size(), 0);
    TfrmMainProbe probe(*window);
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(probe.label("lblQuestion")->text(), questions[i]);
        QCOMPARE(probe.label("lblProgress")->text(),
                 QString::fromStdString(quiz::ProgressLine(i + 1, int(ids.size()), ids[i])));
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    }
    QCOMPARE(probe.label("lblHint")->text(), Text(quiz::kEndNotice));
}

void StartupTest::nullTextsAreEmpty() {
    SideFolder folder;
    folder.writeBank({{std::int64_t{1}, std::monostate{}, std::u16string(u"答")},
                      {std::int64_t{2}, std::u16string(u"问"), std::monostate{}}});
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    TfrmMainProbe probe(*window);
    QCOMPARE(probe.label("lblQuestion")->text(), QString());
    QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    QCOMPARE(probe.label("lblQuestion")->text(), QStringLiteral("问"));
    // An empty answer cannot be revealed.
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    QCOMPARE(probe.label("lblAnswer")->text(), Text(quiz::kAnswerHidden));
    QCOMPARE(probe.answeredCount(), 0);
}

void StartupTest::firstQuestionAfterStart() {
    SideFolder folder;
    folder.writeBank(NumberedRows(4, 11));
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    TfrmMainProbe probe(*window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Varnelo诗词问答"));
    QCOMPARE(probe.label("lblQuestion")->text(), QStringLiteral("问题1"));
    QCOMPARE(probe.label("lblProgress")->text(), QStringLiteral("第 1 题 / 共 4 题  （编号: 11）"));
    QCOMPARE(probe.label("lblHint")->text(), Text(quiz::kPrompt));
    QCOMPARE(probe.label("lblAnswered")->text(), QStringLiteral("已答: 0 题"));
    QCOMPARE(probe.label("lblMode")->text(), QStringLiteral("模式: 顺序答题"));
    QVERIFY(!probe.panel("pnlPrev")->isEnabled());
    QVERIFY(probe.panel("pnlShowAnswer")->isEnabled());
    QVERIFY(probe.panel("pnlNext")->isEnabled());
    QCOMPARE(probe.mode(), qmSequential);
}

void StartupTest::closing_data() {
    QTest::addColumn<int>("bank");
    QTest::addColumn<bool>("answerShown");  // Right and Space before closing
    QTest::addColumn<int>("questions");
    QTest::newRow("fresh-start") << int(Bank::ThreeQuestions) << false << 3;
    QTest::newRow("mid-quiz-answer-shown") << int(Bank::ThreeQuestions) << true << 3;
    QTest::newRow("wrong-password") << int(Bank::WrongPassword) << false << 0;
    QTest::newRow("damaged-file") << int(Bank::Damaged) << false << 0;
}

// A close request as the window system sends it frees the window whatever the quiz is doing:
// FormDestroy empties the bank and the order before it lets the bitmap go, and the controls
// are freed after that.
void StartupTest::closing() {
    QFETCH(int, bank);
    QFETCH(bool, answerShown);
    QFETCH(int, questions);
    SideFolder folder;
    MakeBank(folder, Bank(bank));
    BoxRecorder boxes;
    auto window = OpenWindow(folder, boxes);
    QVERIFY(window);
    const qsizetype boxesAtStart = boxes.boxes.size();
    TfrmMainProbe probe(*window);
    if (answerShown) {
        Press(*window, Qt::Key_Right);
        Press(*window, Qt::Key_Space);
        QCOMPARE(probe.label("lblAnswer")->text(), QStringLiteral("答案2"));
    }
    QCOMPARE(probe.questionCount(), questions);
    QCOMPARE(probe.orderCount(), questions);
    QVERIFY(probe.hasBackground());

    // The window as it is when it frees its bitmap.
    struct {
        int times = 0;
        std::int32_t questionCount = -1;
        std::int32_t orderCount = -1;
        bool questionsEmpty = false;
        bool orderEmpty = false;
        bool controlsAlive = false;
    } release;
    const QPointer<QWidget> question = probe.control("lblQuestion");
    probe.onBackgroundRelease([&] {
        ++release.times;
        release.questionCount = probe.questionCount();
        release.orderCount = probe.orderCount();
        release.questionsEmpty = probe.questions().empty();
        release.orderEmpty = probe.order().empty();
        release.controlsAlive = !question.isNull();
    });

    // From here on the window is its own: closing it has to free it.
    const QPointer<TfrmMain> alive = window.release();
    const auto leftOpen = qScopeGuard([&] { delete alive.data(); });
    boxes.start();
    QVERIFY(alive->windowHandle()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    boxes.stop();
    QVERIFY2(alive.isNull(), "the window outlived its close");
    QVERIFY(question.isNull());
    QCOMPARE(release.times, 1);
    QCOMPARE(release.questionCount, 0);
    QVERIFY(release.questionsEmpty);
    QCOMPARE(release.orderCount, 0);
    QVERIFY(release.orderEmpty);
    QVERIFY(release.controlsAlive);
    QCOMPARE(boxes.boxes.size(), boxesAtStart);
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
