// The window on an anthology bank the build makes, started from a poem in the middle the way its
// contents file tells a learner: typing poem n × 1000 shows poem n's first question.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "window_fixture.h"
#include "window_probe.h"

namespace {

constexpr int kIdsPerPoem = 1000;

QStringList Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

}  // namespace

class AnthologyBankTest : public QObject {
    Q_OBJECT
  private slots:
    void fromIdStartsAtTheMiddlePoem();
};

void AnthologyBankTest::fromIdStartsAtTheMiddlePoem() {
#if defined(VARNELO_BANKS_DIR)
    const QString banks = QStringLiteral(VARNELO_BANKS_DIR);
    const QStringList contents = Lines(banks + QStringLiteral("/tang300.txt"));
    const QRegularExpression poemLine(QStringLiteral("^ *(\\d+) +(\\d+|—) +\\S"));
    QList<QRegularExpressionMatch> poems;
    for (const QString& line : contents) {
        const QRegularExpressionMatch match = poemLine.match(line);
        if (match.hasMatch()) poems.append(match);
    }
    QVERIFY2(poems.size() > 100, "the contents file lists too few poems");

    // The middle poem, or the next one that has questions: the quiz starts at the first ID at or
    // above the number typed.
    const int middle = int(poems.size()) / 2 + 1;
    int firstId = 0;
    for (qsizetype i = middle - 1; i < poems.size() && firstId == 0; ++i) {
        firstId = poems[i].captured(2).toInt();
    }
    QVERIFY(firstId > middle * kIdsPerPoem);
    QString question;
    const QString row = QString::number(firstId) + QLatin1Char(',');
    for (const QString& line : Lines(QStringLiteral(VARNELO_DATA_DIR "/tang300.csv"))) {
        if (line.startsWith(row)) question = line.mid(row.size()).section(QLatin1Char(','), 0, 0);
    }
    QVERIFY2(!question.isEmpty(), "the first question is not in the source");

    SideFolder folder;  // no db21.mdb: the window reads the bank it is given
    BoxRecorder boxes;
    boxes.start();
    TfrmMain window(folder.path(), banks + QStringLiteral("/tang300.mdb"));
    boxes.stop();
    QCOMPARE(boxes.boxes.size(), 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    TfrmMainProbe probe(window);
    probe.startQuiz(qmFromID, middle * kIdsPerPoem);
    QCOMPARE(probe.label(QStringLiteral("lblQuestion"))->text(), question);
    QVERIFY2(probe.label(QStringLiteral("lblProgress"))
                 ->text()
                 .endsWith(QStringLiteral("（编号: %1）").arg(firstId)),
             qPrintable(probe.label(QStringLiteral("lblProgress"))->text()));
#else
    QSKIP("this build makes no anthology banks");
#endif
}

QTEST_MAIN(AnthologyBankTest)
#include "anthology_bank_test.moc"
