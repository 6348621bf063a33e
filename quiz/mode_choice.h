#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quiz/quiz_mode.h"

// What the mode dialog turns into quiz state, and the status line that shows the mode.
namespace quiz {

// The start ID typed into the mode dialog: blanks and control characters (codes up to 32) are
// trimmed at both ends, and the rest must be a decimal number with an optional sign. A text
// that is not such a number, or is outside the 32-bit signed range, gives 1; a number below 1
// gives 1. The text is UTF-8; any other character makes it not a number.
std::int32_t StartIDFromText(std::string_view text);

// "模式: 顺序答题", "模式: 随机答题", or "模式: 从编号25开始" for a start ID of 25.
std::string ModeText(TQuizMode mode, std::int32_t startID);

// The items of the dialog's mode group; the index of each is the value of its mode.
inline constexpr const char* kModeItems[] = {
    "顺序答题（按编号依次显示）",
    "随机答题（随机打乱顺序）",
    "从某编号开始顺序答题",
};

}  // namespace quiz
