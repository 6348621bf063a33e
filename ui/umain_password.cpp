// The password dialog for a bank the user named that the program's own password does not open:
// built in code each time it is needed, shown modally, read after its modal loop, and freed on
// every path out.
#include <QFileInfo>
#include <QPushButton>

#include "engine/jet_format.h"
#include "engine/text/printable_text.h"
#include "platform/fixed_dialog.h"
#include "platform/fonts.h"
#include "platform/label.h"
#include "platform/password_edit.h"
#include "ui/umain.h"

namespace {

const QString kPasswordEditName = QStringLiteral("edtBankPassword");
const QString kWrongPasswordLabelName = QStringLiteral("lblWrongPassword");
constexpr QRgb kWrongPasswordColor = 0xC00000;

// Longest file name shown whole; a longer one is cut, with "…" after it.
constexpr std::size_t kShownNameLength = 40;

}  // namespace

std::optional<std::string> TfrmMain::AskBankPassword(bool afterWrongOne) {
    platform::FixedDialog dialog(QStringLiteral("输入题库密码"), 360, 184);
    const QFont kaiFont = platform::MakeFont(QStringLiteral("楷体_GB2312"), 11, false);

    // The name as it may be shown: a name of the user's is outside text, with control
    // characters escaped.
    const QString name = QString::fromStdString(
        jet::printableText(QFileInfo(FBankFile).fileName().toStdString(), kShownNameLength));
    auto* prompt = new platform::Label(&dialog);
    prompt->setGeometry(20, 14, 320, 46);
    prompt->setWordWrap(true);
    prompt->setShowAccelChar(false);
    prompt->setFont(kaiFont);
    prompt->setText(QStringLiteral("请输入题库“%1”的密码：").arg(name));

    auto* passwordEdit = new platform::PasswordEdit(&dialog);
    passwordEdit->setObjectName(kPasswordEditName);
    passwordEdit->setAccessibleName(QStringLiteral("密码"));
    passwordEdit->setMaxLength(static_cast<int>(jet::kMaxOfficePasswordLength));
    passwordEdit->setGeometry(20, 64, 320, 26);
    QFont editFont = dialog.font();  // the dialog's face, in a larger size
    editFont.setPointSize(11);
    passwordEdit->setFont(editFont);

    auto* wrongLabel = new platform::Label(&dialog);
    wrongLabel->setObjectName(kWrongPasswordLabelName);
    wrongLabel->setGeometry(20, 96, 320, 22);
    wrongLabel->setFont(kaiFont);
    wrongLabel->setFontColor(QColor::fromRgb(kWrongPasswordColor));
    if (afterWrongOne) {
        wrongLabel->setText(QStringLiteral("密码不正确"));
    } else {
        wrongLabel->hide();
    }
    // A reader speaks the box that has the focus and its description, not the texts around it.
    passwordEdit->setAccessibleDescription(afterWrongOne ? wrongLabel->text() +
                                                               QStringLiteral("。") + prompt->text()
                                                         : prompt->text());

    auto* okButton = new QPushButton(QStringLiteral("确定"), &dialog);
    okButton->setGeometry(80, 134, 90, 32);
    okButton->setDefault(true);  // Enter, also in the edit box
    connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), &dialog);
    cancelButton->setGeometry(190, 134, 90, 32);
    connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);  // Esc rejects too

    passwordEdit->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;  // 取消, Esc or the close box
    return passwordEdit->text().toStdString();
}
