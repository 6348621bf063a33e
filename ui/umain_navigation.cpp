// Showing questions, revealing answers and stepping through the order. Each operation ends by
// having a screen reader read what it brought: the question with its progress line, the answer
// or the hidden-answer text, the end notice, or the no-questions notice.
#include "platform/label.h"
#include "platform/panel.h"
#include "quiz/quiz_texts.h"
#include "ui/umain.h"

namespace {

constexpr QRgb kHiddenAnswerText = 0x662233;
constexpr QRgb kHiddenAnswerPanel = 0xE5EDF0;
constexpr QRgb kHiddenAnswerButton = 0xF0D8C0;
constexpr QRgb kShownAnswerText = 0x006600;
constexpr QRgb kShownAnswerPanel = 0xE8F5E8;
constexpr QRgb kShownAnswerButton = 0xD4E8D4;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

void TfrmMain::StartQuiz() {
    FAnsweredCount = 0;
    FQuizActive = true;
    FPosition = 0;
    FAnswerShown = false;
    BuildOrder();
    lblAnswered->setText(Text(quiz::AnsweredText(0)));
    if (FOrderCount > 0) {
        ShowQuestion();
        return;
    }
    lblQuestion->setText(Text(quiz::kNoQuestions));
    lblAnswer->setText(QString());
    lblProgress->setText(QString());
    lblHint->setText(QString());
    lblQuestion->speak();
}

void TfrmMain::ShowQuestion() {
    if (FPosition < 0 || FPosition >= FOrderCount) return;
    const TQuestionRecord& record = FQuestions[static_cast<std::size_t>(FOrder[FPosition])];
    FCurrentQuestion = record.Question;
    FCurrentAnswer = record.Answer;
    lblQuestion->setText(Text(FCurrentQuestion));
    FAnswerShown = false;
    lblAnswer->setText(Text(quiz::kAnswerHidden));
    lblAnswer->setFontColor(QColor::fromRgb(kHiddenAnswerText));
    pnlAnswer->setColor(QColor::fromRgb(kHiddenAnswerPanel));
    lblProgress->setText(Text(quiz::ProgressLine(FPosition + 1, FOrderCount, record.ID)));
    lblHint->setText(Text(quiz::kPrompt));
    pnlPrev->setEnabled(FPosition > 0);
    pnlNext->setEnabled(true);
    pnlShowAnswer->setEnabled(true);
    lblShowAnswer->setText(Text(quiz::kShowAnswerCaption));
    pnlShowAnswer->setColor(QColor::fromRgb(kHiddenAnswerButton));
    lblQuestion->speak(lblProgress->plainText());
}

void TfrmMain::PrevQuestion(QObject*) {
    if (!FQuizActive || FPosition <= 0) return;
    --FPosition;
    ShowQuestion();
}

void TfrmMain::NextQuestion(QObject*) {
    if (!FQuizActive) return;
    if (FPosition < FOrderCount - 1) {
        ++FPosition;
        ShowQuestion();
        return;
    }
    lblHint->setText(Text(quiz::kEndNotice));
    pnlNext->setEnabled(false);
    lblHint->speak();
}

void TfrmMain::ToggleAnswer(QObject*) {
    if (!FQuizActive || FCurrentAnswer.empty()) return;
    if (!FAnswerShown) {
        FAnswerShown = true;
        lblAnswer->setText(Text(FCurrentAnswer));
        lblAnswer->setFontColor(QColor::fromRgb(kShownAnswerText));
        pnlAnswer->setColor(QColor::fromRgb(kShownAnswerPanel));
        lblShowAnswer->setText(Text(quiz::kHideAnswerCaption));
        pnlShowAnswer->setColor(QColor::fromRgb(kShownAnswerButton));
        lblHint->setText(Text(quiz::kHintShown));
        ++FAnsweredCount;
        lblAnswered->setText(Text(quiz::AnsweredText(FAnsweredCount)));
        lblAnswer->speak();
        return;
    }
    FAnswerShown = false;
    lblAnswer->setText(Text(quiz::kAnswerHidden));
    lblAnswer->setFontColor(QColor::fromRgb(kHiddenAnswerText));
    pnlAnswer->setColor(QColor::fromRgb(kHiddenAnswerPanel));
    lblShowAnswer->setText(Text(quiz::kShowAnswerCaption));
    pnlShowAnswer->setColor(QColor::fromRgb(kHiddenAnswerButton));
    lblHint->setText(Text(quiz::kHintHidden));
    lblAnswer->speak();
}
