#include "quiz/mode_choice.h"

#include "system/text/decimal_integer.h"

namespace quiz {

std::int32_t StartIDFromText(std::string_view typed) {
    constexpr std::int32_t kFallback = 1;
    const auto number = text::parseInt32(typed, text::Padding::SpaceOrControl);
    return number && *number >= 1 ? *number : kFallback;
}

std::string ModeText(TQuizMode mode, std::int32_t startID) {
    switch (mode) {
        case qmRandom:
            return "模式: 随机答题";
        case qmFromID:
            return "模式: 从编号" + std::to_string(startID) + "开始";
        case qmSequential:
            break;
    }
    return "模式: 顺序答题";
}

}  // namespace quiz
