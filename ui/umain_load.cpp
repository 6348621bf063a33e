// Reading the question bank beside the program.
#include "bank/bank_prefetch.h"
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
    const std::string folder = SideFileFolder().toStdString();
    const std::string password = varnelo::config::kDatabasePassword;
    // The program may have started reading this very bank already (app/main.cpp).
    std::optional<bank::BankReading> reading = bank::takePrefetch(folder, password);
    if (!reading) reading = bank::readQuestionBank(folder, password);
    bank::reportQuestionBank(std::move(*reading), FQuestions, FQuestionCount, boxes);
}
