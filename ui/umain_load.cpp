// Reading the question bank beside the program, or the one the user named.
#include "bank/question_bank.h"
#include "platform/message_box.h"
#include "ui/umain.h"
#include "varnelo_config.h"

void TfrmMain::LoadQuestions() {
    bank::BankMessages boxes;
    boxes.missingFile = [](const std::string& databasePath) {
        platform::ShowErrorBox(
            QString::fromUtf8(bank::kErrorCaption),
            QString::fromUtf8(bank::kMissingFileText) + QString::fromStdString(databasePath));
    };
    boxes.emptyBank = [] {
        platform::ShowErrorBox(QString::fromUtf8(bank::kErrorCaption),
                               QString::fromUtf8(bank::kEmptyBankText));
    };
    if (!FBankFile.isEmpty()) {
        bank::loadQuestionBankFile(FBankFile.toStdString(), varnelo::config::kDatabasePassword,
                                   FQuestions, FQuestionCount, boxes);
        return;
    }
    bank::loadQuestionBank(SideFileFolder().toStdString(), varnelo::config::kDatabasePassword,
                           FQuestions, FQuestionCount, boxes);
}
