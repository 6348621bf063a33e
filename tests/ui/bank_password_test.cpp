// A bank the user names that the program's password does not open: the program asks for its
// password in a small dialog until it opens or the user gives up, and then the window is what it
// is for any bank that does not open. The bank beside the program is never asked about. Each
// dialog is driven through its modal loop as a user would, and the password typed must stay out
// of every message and every text a screen reader can find.
#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "bank/question_bank.h"
#include "platform/application.h"
#include "platform/label.h"
#include "quiz/quiz_texts.h"
#include "varnelo_config.h"
#include "window_fixture.h"
#include "window_probe.h"

namespace {

const QString kTitle = QStringLiteral("Varnelo诗词问答");
const QString kDialogTitle = QStringLiteral("输入题库密码");
const QString kWrongPassword = QStringLiteral("密码不正确");
const QString kBankPassword = QStringLiteral("春眠不觉晓");

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Types `text` into `edit` a key at a time; a character beyond ASCII comes as the text of a key
// press, as an input method hands it over.
void Type(QLineEdit* edit, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The controls of an open password dialog, found the way a user sees them.
struct PasswordDialog {
    explicit PasswordDialog(QDialog& dialog)
        : dialog(dialog),
          edit(dialog.findChild<QLineEdit*>(QStringLiteral("edtBankPassword"))),
          wrong(dialog.findChild<platform::Label*>(QStringLiteral("lblWrongPassword"))) {
        for (auto* label : dialog.findChildren<platform::Label*>()) {
            if (label != wrong) prompt = label;
        }
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == Text("确定")) ok = button;
            if (button->text() == Text("取消")) cancel = button;
        }
    }
    bool complete() const { return edit && wrong && prompt && ok && cancel; }
    void click(QWidget* control) const {
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                          control->mapTo(&dialog, control->rect().center()));
    }

    QDialog& dialog;
    QLineEdit* edit;
    platform::Label* wrong;
    platform::Label* prompt = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// Answers one dialog: "type T" types T into the box, then "ok" or "enter" confirms; "cancel",
// "escape" and "close" give up.
void Answer(const PasswordDialog& d, const QString& answer) {
    for (const QString& step : answer.split(QLatin1Char(';'))) {
        if (step.startsWith(QLatin1String("type "))) {
            Type(d.edit, step.mid(5));
        } else if (step == QLatin1String("ok")) {
            d.click(d.ok);
        } else if (step == QLatin1String("cancel")) {
            d.click(d.cancel);
        } else if (step == QLatin1String("enter")) {
            QTest::keyClick(d.dialog.windowHandle(), Qt::Key_Return);
        } else if (step == QLatin1String("escape")) {
            QTest::keyClick(d.dialog.windowHandle(), Qt::Key_Escape);
        } else if (step == QLatin1String("close")) {
            d.dialog.windowHandle()->close();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
        }
    }
}

// The file name as the dialog shows it: cut after 40 characters.
QString ShownName(const QString& name) {
    return name.size() > 40 ? name.left(40) + QStringLiteral("…") : name;
}

// What the database layer says when the program's own password does not open `path`.
QString RefusalMessage(const QString& path) {
    bank::QuestionList questions;
    std::int32_t count = 0;
    try {
        bank::loadQuestionBankFile(path.toStdString(), varnelo::config::kDatabasePassword,
                                   questions, count, {});
    } catch (const std::exception& error) {
        return platform::WithFullStop(QString::fromUtf8(error.what()));
    }
    return QString();
}

// Every text of the accessibility tree below `info`: names, descriptions, values, help.
void CollectAllTexts(QAccessibleInterface* info, QStringList& texts) {
    if (info == nullptr) return;
    for (const auto kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                            QAccessible::Help, QAccessible::Accelerator}) {
        texts << info->text(kind);
    }
    if (QAccessibleTextInterface* text = info->textInterface()) {
        texts << text->text(0, text->characterCount());
    }
    for (int i = 0; i < info->childCount(); ++i) CollectAllTexts(info->child(i), texts);
}

}  // namespace

class BankPasswordTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { platform::SetApplicationTitle(kTitle); }
    void startUp_data();
    void startUp();
    void passwordIsHiddenFromReaders();
};

void BankPasswordTest::startUp_data() {
    QTest::addColumn<QString>("file");      // the bank named on the command line; empty: db21.mdb
    QTest::addColumn<QString>("password");  // the bank's; empty: the program's
    QTest::addColumn<int>("questions");     // in the bank; -1: a damaged file
    QTest::addColumn<QStringList>("answers");  // one for each password dialog, in turn
    QTest::addColumn<QStringList>("seen");     // every dialog and box, in turn
    const QString mine = QStringLiteral("mine.mdb");
    const QString teachers = QStringLiteral("老师的题库.accdb");
    const QString dialog = QStringLiteral("dialog");
    const QString again = QStringLiteral("dialog wrong");
    const QString refused = QStringLiteral("box refused");
    QTest::newRow("typed-and-opened")
        << mine << kBankPassword << 3 << QStringList{"type " + kBankPassword + ";ok"}
        << QStringList{dialog};
    QTest::newRow("accdb-wrong-then-right-with-enter")
        << teachers << kBankPassword << 3
        << QStringList{"type 春眠;enter", "type " + kBankPassword + ";enter"}
        << QStringList{dialog, again};
    QTest::newRow("long-name-shown-cut")
        << QString(50, QChar(u'诗')) + QStringLiteral(".mdb") << kBankPassword << 3
        << QStringList{"type " + kBankPassword + ";ok"} << QStringList{dialog};
    QTest::newRow("empty-password-is-wrong")
        << mine << kBankPassword << 3 << QStringList{"ok", "type " + kBankPassword + ";ok"}
        << QStringList{dialog, again};
    QTest::newRow("cancel") << mine << kBankPassword << 3 << QStringList{"cancel"}
                            << QStringList{dialog, refused};
    QTest::newRow("wrong-then-escape")
        << teachers << kBankPassword << 3 << QStringList{"type secret-1;ok", "escape"}
        << QStringList{dialog, again, refused};
    QTest::newRow("close-box") << mine << kBankPassword << 3 << QStringList{"close"}
                               << QStringList{dialog, refused};
    QTest::newRow("opened-but-empty")
        << mine << kBankPassword << 0 << QStringList{"type " + kBankPassword + ";ok"}
        << QStringList{dialog, QStringLiteral("box empty")};
    // The program's own password opens it: nothing to ask.
    QTest::newRow("program-password")
        << teachers << QString() << 3 << QStringList{} << QStringList{};
    // Not a refused password: nothing to ask either.
    QTest::newRow("damaged-file") << teachers << kBankPassword << -1 << QStringList{}
                                  << QStringList{refused};
    // The bank beside the program is as it always was: no dialog.
    QTest::newRow("side-bank-with-another-password")
        << QString() << kBankPassword << 3 << QStringList{} << QStringList{refused};
}

void BankPasswordTest::startUp() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(int, questions);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, seen);
    SideFolder folder;
    const QString name = file.isEmpty() ? QStringLiteral("db21.mdb") : file;
    if (questions < 0) {
        folder.writeBytes(name, QByteArray(8192, '\x5A'));
    } else {
        folder.writeBankFile(name, NumberedRows(questions),
                             password.isEmpty() ? ProgramPassword() : password.toStdU16String());
    }
    const QString path = folder.filePath(name);
    const QString refusal = RefusalMessage(path);

    QStringList heard;
    QStringList boxTexts;
    std::unique_ptr<TfrmMain> window;
    testsupport::WithEachModalDialog(
        [&] { window = std::make_unique<TfrmMain>(folder.path(), file.isEmpty() ? "" : path); },
        [&](QDialog& shown) {
            if (auto* box = qobject_cast<QMessageBox*>(&shown)) {
                boxTexts << box->text();
                if (box->windowTitle() == kTitle && box->text() == refusal) {
                    heard << QStringLiteral("box refused");
                } else if (box->windowTitle() == Text("错误") &&
                           box->text() == Text(bank::kEmptyBankText)) {
                    heard << QStringLiteral("box empty");
                } else {
                    heard << QStringLiteral("box ") + box->windowTitle() + ": " + box->text();
                }
                box->accept();
                return;
            }
            const PasswordDialog d(shown);
            QVERIFY(d.complete());
            heard << (d.wrong->isVisible() ? QStringLiteral("dialog wrong")
                                           : QStringLiteral("dialog"));
            QCOMPARE(shown.windowTitle(), kDialogTitle);
            QVERIFY2(d.prompt->text().contains(ShownName(name)), qPrintable(d.prompt->text()));
            QCOMPARE(d.edit->echoMode(), QLineEdit::Password);
            QCOMPARE(shown.focusWidget(), d.edit);
            QCOMPARE(d.edit->text(), QString());
            if (d.wrong->isVisible()) {
                QCOMPARE(d.wrong->text(), kWrongPassword);
                QVERIFY(d.wrong->geometry().top() >= d.edit->geometry().bottom());
            }
            const qsizetype answered = heard.count(QStringLiteral("dialog")) +
                                       heard.count(QStringLiteral("dialog wrong")) - 1;
            if (answered < answers.size()) Answer(d, answers[answered]);
        });
    QVERIFY(window);
    QCOMPARE(heard, seen);
    // Whatever was typed stays out of every message.
    for (const QString& text : boxTexts) {
        QVERIFY2(!text.contains(QStringLiteral("secret")) && !text.contains(Text("春眠")),
                 qPrintable(text));
    }

    // Opened: the bank's first question. Given up: the window without a quiz, as for any bank
    // that does not open.
    TfrmMainProbe probe(*window);
    const bool opened = !seen.contains(QStringLiteral("box refused"));
    QCOMPARE(probe.quizActive(), opened);
    QCOMPARE(probe.questionCount(), opened ? questions : 0);
    QCOMPARE(probe.label("lblQuestion")->text(), !opened         ? QString()
                                                 : questions > 0 ? QStringLiteral("问题1")
                                                                 : Text(quiz::kNoQuestions));
}

// The box is announced as a password field named "密码", described by the prompt that names the
// file, a wrong password is heard with it, and nothing a reader can find in the dialog holds what
// was typed.
void BankPasswordTest::passwordIsHiddenFromReaders() {
    SideFolder folder;
    folder.writeBankFile(QStringLiteral("mine.mdb"), NumberedRows(2),
                         kBankPassword.toStdU16String());
    const QString typed = QStringLiteral("秘密pass-7");
    int dialogs = 0;
    std::unique_ptr<TfrmMain> window;
    testsupport::WithEachModalDialog(
        [&] {
            window = std::make_unique<TfrmMain>(folder.path(),
                                                folder.filePath(QStringLiteral("mine.mdb")));
        },
        [&](QDialog& shown) {
            if (qobject_cast<QMessageBox*>(&shown)) return;
            const PasswordDialog d(shown);
            QVERIFY(d.complete());
            ++dialogs;
            Type(d.edit, typed);
            QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(d.edit);
            QVERIFY(edit);
            QCOMPARE(edit->role(), QAccessible::EditableText);
            QVERIFY(edit->state().passwordEdit);
            QCOMPARE(edit->text(QAccessible::Name), Text("密码"));
            // Described by the prompt, which names the file, after the wrong password if any.
            const QString described = edit->text(QAccessible::Description);
            QVERIFY2(described.contains(QStringLiteral("mine.mdb")), qPrintable(described));
            QCOMPARE(described.startsWith(kWrongPassword), dialogs > 1);
            QStringList texts{shown.windowTitle()};
            CollectAllTexts(QAccessible::queryAccessibleInterface(&shown), texts);
            for (const QString& text : texts) {
                QVERIFY2(!text.contains(typed.left(2)) && !text.contains(QStringLiteral("pass")),
                         qPrintable(text));
            }
            Answer(d, dialogs == 1 ? QStringLiteral("ok") : QStringLiteral("cancel"));
        });
    QCOMPARE(dialogs, 2);
}

QTEST_MAIN(BankPasswordTest)
#include "bank_password_test.moc"
