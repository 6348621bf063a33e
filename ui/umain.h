#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bank/question_list.h"
#include "quiz/quiz_mode.h"

namespace platform {
class Label;
class Panel;
}  // namespace platform

// What the window does when it is asked to close.
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

// The main window of the quiz (module uMain): it owns the bank, the quiz state and every control,
// and all of the program's logic runs in its methods. Its work is spread over umain_*.cpp files,
// one job each.
class TfrmMain : public QWidget {
    Q_OBJECT
  public:
    // `sideFileFolder` is the folder of db21.mdb, Quillmere.ico and bg_poetry.bmp, with or
    // without a trailing separator; empty means the folder of the running executable, which is
    // what the program uses. `bankFile`, when given, is the full path of a bank the user chose,
    // read instead of db21.mdb; a file there that cannot be read counts as missing.
    explicit TfrmMain(const QString& sideFileFolder = QString(),
                      const QString& bankFile = QString());
    ~TfrmMain() override;

    // Lifecycle and key routing.
    void FormCreate(QObject* Sender);
    void FormKeyDown(QObject* Sender, std::uint16_t& Key, Qt::KeyboardModifiers Shift);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void FormPaint(QObject* Sender);

    // User operations; the sender is ignored so that one method serves a panel, its caption
    // label and a key.
    void PrevQuestion(QObject* Sender);
    void ToggleAnswer(QObject* Sender);
    void NextQuestion(QObject* Sender);
    void ChangeMode(QObject* Sender);
    void ModeGroupClick(QObject* Sender);

    // The folder of the side files, with its trailing separator, and the full path of one.
    QString SideFileFolder() const;
    QString SideFilePath(const QString& name) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Start-up steps.
    void LoadIconFile();
    void PrepareBackground();
    void LoadQuestions();
    // Asks for the password of the bank the user named (FBankFile), saying under the box that
    // the one typed before was wrong when `afterWrongOne`. The password typed (UTF-8), or nothing
    // when the user cancels.
    std::optional<std::string> AskBankPassword(bool afterWrongOne);

    // Building the controls.
    void BuildInterface();
    void CreateHeader();
    void CreateStatusPanel();
    void CreateQuestionArea();
    void CreateAnswerArea();
    void CreateButtonBar();

    // Quiz order and navigation.
    void BuildOrder();
    void ShuffleOrder();
    void StartQuiz();
    void ShowQuestion();

    // Border strips of the form description.
    platform::Panel* pnlTopBorder = nullptr;
    platform::Panel* pnlBottomBorder = nullptr;

    // Quiz state.
    bank::QuestionList FQuestions;
    std::int32_t FQuestionCount = 0;
    std::vector<std::int32_t> FOrder;
    std::int32_t FOrderCount = 0;
    std::int32_t FPosition = 0;
    std::string FCurrentQuestion;
    std::string FCurrentAnswer;
    bool FAnswerShown = false;
    std::int32_t FAnsweredCount = 0;
    bool FQuizActive = false;
    TQuizMode FMode = qmSequential;
    std::int32_t FStartID = 1;

    // Controls built in code; owned by the window through their parents.
    platform::Label* lblTitle = nullptr;
    platform::Label* lblSubtitle = nullptr;
    platform::Panel* pnlHeader = nullptr;
    platform::Panel* pnlStatus = nullptr;
    platform::Label* lblMode = nullptr;
    platform::Label* lblAnswered = nullptr;
    platform::Label* lblHint = nullptr;
    platform::Label* lblQuestion = nullptr;
    platform::Label* lblAnswer = nullptr;
    platform::Label* lblProgress = nullptr;
    platform::Panel* pnlAnswer = nullptr;
    platform::Label* lblAnswerCaption = nullptr;
    platform::Panel* pnlButtons = nullptr;
    platform::Panel* pnlPrev = nullptr;
    platform::Label* lblPrev = nullptr;
    platform::Panel* pnlShowAnswer = nullptr;
    platform::Label* lblShowAnswer = nullptr;
    platform::Panel* pnlNext = nullptr;
    platform::Label* lblNext = nullptr;
    platform::Panel* pnlSwitchMode = nullptr;
    platform::Label* lblSwitchMode = nullptr;

    // Background picture, or its one-colour fallback, once prepared.
    std::unique_ptr<QImage> FBackground;

    QString FSideFileFolder;
    QString FBankFile;

    friend class TfrmMainProbe;  // read-only view for the window's tests
};
