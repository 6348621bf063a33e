#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/label.h"
#include "platform/panel.h"
#include "ui/umain.h"

// The tests' view into the main window: its controls by their field names and its quiz state.
// Starting a quiz in a given mode stands in for a confirmed mode dialog.
class TfrmMainProbe {
  public:
    explicit TfrmMainProbe(TfrmMain& window) : w_(window) {}

    QWidget* control(const QString& name) const;
    platform::Label* label(const QString& name) const;
    platform::Panel* panel(const QString& name) const;

    bool quizActive() const { return w_.FQuizActive; }
    std::int32_t answeredCount() const { return w_.FAnsweredCount; }
    std::int32_t questionCount() const { return w_.FQuestionCount; }
    std::int32_t orderCount() const { return w_.FOrderCount; }
    const std::vector<std::int32_t>& order() const { return w_.FOrder; }
    const bank::QuestionList& questions() const { return w_.FQuestions; }
    TQuizMode mode() const { return w_.FMode; }
    bool hasBackground() const { return w_.FBackground != nullptr; }

    // Puts an equal copy in place of the background bitmap that calls `released` at the moment
    // the window frees it, while the window and everything it has not freed yet still exist.
    void onBackgroundRelease(std::function<void()> released);

    void startQuiz(TQuizMode mode, std::int32_t startId) {
        w_.FMode = mode;
        w_.FStartID = startId;
        w_.StartQuiz();
    }

  private:
    TfrmMain& w_;
};
