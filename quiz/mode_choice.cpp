#include "quiz/mode_choice.h"

#include <limits>

namespace quiz {

std::int32_t StartIDFromText(std::string_view text) {
    constexpr std::int32_t kFallback = 1;
    // UTF-8 keeps every byte of a multi-byte character above 127, so trimming bytes up to 32
    // trims exactly the characters with codes up to 32.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return kFallback;

    // Accumulate the magnitude with room for one digit past the 32-bit range, so an overflow is
    // seen before it happens.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return kFallback;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit) return kFallback;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return kFallback;
    return value < 1 ? kFallback : static_cast<std::int32_t>(value);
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
