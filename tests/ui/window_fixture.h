#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "engine/jet_value.h"
#include "engine/jet_writer.h"
#include "tests/support/modal_dialog.h"
#include "ui/umain.h"

// A message box as the user saw it.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool parentless = false;
};

// Watches for modal message boxes while it runs, records each one and presses its OK button,
// the way a user would.
class BoxRecorder : public QObject {
    Q_OBJECT
  public:
    BoxRecorder();
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    QList<SeenBox> boxes;

  private:
    void poll();
    QTimer timer_;
};

// Exactly one box was seen, and it is the program's error report: `caption`, `text`, the error
// icon, one button, no parent. A failed check ends the calling test too (QTest records it).
void CheckSingleErrorBox(const BoxRecorder& boxes, const QString& caption, const QString& text);

// One row of table questions: ID (null, an integer or a text), QUESTION, ANSWER (null or text).
struct BankRow {
    jet::Value id;
    jet::Value question;
    jet::Value answer;
};

// A folder of its own for the side files of one window.
class SideFolder {
  public:
    SideFolder();
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // db21.mdb with table questions (QUESTION and ANSWER Memo; ID Text when the first row's ID
    // is a text, Long otherwise), protected by the program's password unless another is given.
    void writeBank(const std::vector<BankRow>& rows);
    void writeBankWithPassword(const std::vector<BankRow>& rows, const std::u16string& password);
    // The same under another name (a bank the user names), a Jet 4 file whatever the name says.
    void writeBankFile(const QString& name, const std::vector<BankRow>& rows,
                       const std::u16string& password);
    void writeTable(const jet::NewTable& table);
    void writeBytes(const QString& name, const QByteArray& bytes);

  private:
    QTemporaryDir dir_;
};

// `count` questions "问题1".. with answers "答案1".., IDs from `firstId` on in steps of `step`.
std::vector<BankRow> NumberedRows(int count, int firstId = 1, int step = 1);

// The program's password as the engine takes it.
std::u16string ProgramPassword();

// Creates the window on `folder` the way the program does, closing any message box that
// creation shows, then shows it and waits until it is on screen.
std::unique_ptr<TfrmMain> OpenWindow(const SideFolder& folder, BoxRecorder& boxes);

// A window opened on `questions` numbered questions (NumberedRows) in a side folder of its own;
// `window` is null when it did not come up.
struct NumberedQuiz {
    explicit NumberedQuiz(int questions);
    SideFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TfrmMain> window;
};

// OpenWindow, then makes the window the active one and waits until it is, so that keys reach it
// and the keyboard focus moves inside it. Null when either fails.
std::unique_ptr<TfrmMain> OpenActiveWindow(const SideFolder& folder, BoxRecorder& boxes);
