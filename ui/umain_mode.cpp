// The mode dialog: built in code each time it is needed, shown modally, read after its modal
// loop, and freed on every path out of ChangeMode.
#include <QLineEdit>
#include <QPushButton>

#include "platform/fixed_dialog.h"
#include "platform/fonts.h"
#include "platform/label.h"
#include "platform/radio_group.h"
#include "quiz/mode_choice.h"
#include "ui/umain.h"

namespace {

const QString kStartIDEditName = QStringLiteral("edtModeStartID");

}  // namespace

void TfrmMain::ChangeMode(QObject*) {
    // A stack object: leaving this method by any path, an exception included, frees the dialog
    // and with it every control it owns.
    platform::FixedDialog dialog(QStringLiteral("切换答题模式"), 400, 280);

    auto* modeGroup = new platform::RadioGroup(&dialog);
    modeGroup->setGeometry(20, 16, 360, 130);
    modeGroup->setTitle(QStringLiteral("请选择答题模式："));
    for (const char* item : quiz::kModeItems) modeGroup->addItem(QString::fromUtf8(item));
    modeGroup->setItemIndex(FMode);
    // Only now, so that the preselection above does not run the handler.
    connect(modeGroup, &platform::RadioGroup::itemClicked, this,
            [this, modeGroup] { ModeGroupClick(modeGroup); });

    auto* startLabel = new platform::Label(&dialog);
    startLabel->setGeometry(20, 160, 150, 22);
    startLabel->setText(QStringLiteral("起始编号："));
    startLabel->setFont(platform::MakeFont(QStringLiteral("楷体_GB2312"), 11, false));

    auto* startEdit = new QLineEdit(&dialog);
    startEdit->setObjectName(kStartIDEditName);
    startEdit->setAccessibleName(QStringLiteral("起始编号"));
    startEdit->setGeometry(160, 158, 100, 24);
    QFont editFont = dialog.font();  // the dialog's face, in a larger size
    editFont.setPointSize(11);
    startEdit->setFont(editFont);
    startEdit->setText(QString::number(FStartID));
    if (FMode != qmFromID) startEdit->setEnabled(false);

    auto* okButton = new QPushButton(QStringLiteral("确定"), &dialog);
    okButton->setGeometry(100, 210, 90, 32);
    okButton->setDefault(true);  // Enter, also in the edit box
    connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), &dialog);
    cancelButton->setGeometry(210, 210, 90, 32);
    connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);  // Esc rejects too

    if (dialog.exec() != QDialog::Accepted) return;  // Cancel, Esc or the close box

    // The dialog is closed but still exists: read its controls now.
    const int chosen = modeGroup->itemIndex();
    if (chosen >= qmSequential && chosen <= qmFromID) FMode = static_cast<TQuizMode>(chosen);
    if (FMode == qmFromID) FStartID = quiz::StartIDFromText(startEdit->text().toStdString());
    StartQuiz();
    lblMode->setText(QString::fromStdString(quiz::ModeText(FMode, FStartID)));
}

void TfrmMain::ModeGroupClick(QObject* Sender) {
    const auto* group = qobject_cast<const platform::RadioGroup*>(Sender);
    if (group == nullptr || group->parent() == nullptr) return;
    // The edit box is a sibling owned by the same dialog, found by its name alone.
    for (QObject* sibling : group->parent()->children()) {
        if (sibling->objectName().compare(kStartIDEditName, Qt::CaseInsensitive) != 0) continue;
        if (auto* edit = qobject_cast<QWidget*>(sibling)) {
            edit->setEnabled(group->itemIndex() == qmFromID);
        }
        return;
    }
}
