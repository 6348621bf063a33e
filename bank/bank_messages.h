#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bank {

// The two boxes of the bank loading: plain error boxes with no owner window.
inline constexpr const char* kErrorCaption = "错误";
inline constexpr const char* kMissingFileText = "找不到数据库文件：";  // followed by the full path
inline constexpr const char* kEmptyBankText = "数据库 questions 表中没有问答题目！";

// Why a row's ID column gave no identifier, so that the row took its position instead.
enum class IdFallback { Null, Zero, NotInteger };

// How the loading shows its boxes; the window passes message boxes, tests pass recorders.
// idFallback, left empty by the program, tells varnelo-bank check each row (by its 1-based
// position in the result) that took its position as ID, and why.
struct BankMessages {
    std::function<void(const std::string& databasePath)> missingFile;
    std::function<void()> emptyBank;
    std::function<void(std::int32_t position, IdFallback reason)> idFallback;
};

}  // namespace bank
