#pragma once

#include <functional>
#include <string>

namespace bank {

// The two boxes of the bank loading: plain error boxes with no owner window.
inline constexpr const char* kErrorCaption = "错误";
inline constexpr const char* kMissingFileText = "找不到数据库文件：";  // followed by the full path
inline constexpr const char* kEmptyBankText = "数据库 questions 表中没有问答题目！";

// How the loading shows its boxes; the window passes message boxes, tests pass recorders.
struct BankMessages {
    std::function<void(const std::string& databasePath)> missingFile;
    std::function<void()> emptyBank;
};

}  // namespace bank
