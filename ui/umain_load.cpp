// Reading the question bank beside the program.
#include <filesystem>

#include "bank/bank_loader.h"
#include "platform/message_box.h"
#include "ui/umain.h"
#include "varnelo_config.h"

namespace {

const QString kErrorCaption = QStringLiteral("错误");

}  // namespace

void TfrmMain::LoadQuestions() {
    const QString path = SideFilePath(QStringLiteral("db21.mdb"));
    bank::LoadCallbacks callbacks;
    callbacks.missingFile = [](const std::string& fullPath) {
        platform::ShowErrorBox(
            kErrorCaption, QStringLiteral("找不到数据库文件：") + QString::fromStdString(fullPath));
    };
    callbacks.emptyBank = [] {
        platform::ShowErrorBox(kErrorCaption,
                               QStringLiteral("数据库 questions 表中没有问答题目！"));
    };
    bank::LoadQuestions(std::filesystem::path(path.toStdU16String()),
                        varnelo::config::kDatabasePassword, FQuestions, FQuestionCount, callbacks);
}
