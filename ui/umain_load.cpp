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
    if (FBankFile.isEmpty()) {
        bank::loadQuestionBank(SideFileFolder().toStdString(), varnelo::config::kDatabasePassword,
                               FQuestions, FQuestionCount, boxes);
        return;
    }
    const std::string path = FBankFile.toStdString();
    try {
        bank::loadQuestionBankFile(path, varnelo::config::kDatabasePassword, FQuestions,
                                   FQuestionCount, boxes);
    } catch (const std::exception& refused) {
        // A bank of the user's own may have a password of its own: asked for until it opens or
        // the user gives up, who is then told of the refusal as of any bank that does not open.
        if (!bank::isRefusedPassword(refused)) throw;
        bool afterWrongOne = false;
        while (const std::optional<std::string> password = AskBankPassword(afterWrongOne)) {
            try {
                bank::loadQuestionBankFile(path, *password, FQuestions, FQuestionCount, boxes);
                return;
            } catch (const std::exception& again) {
                if (!bank::isRefusedPassword(again)) throw;
            }
            afterWrongOne = true;
        }
        throw;
    }
}
