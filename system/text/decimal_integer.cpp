#include "system/text/decimal_integer.h"

#include <algorithm>
#include <limits>

#include "system/text/blank.h"

namespace text {

namespace {

template <typename Char>
std::basic_string_view<Char> withoutPadding(std::basic_string_view<Char> text, Padding padding) {
    switch (padding) {
        case Padding::SpaceOrTab:
            return trimmed(text, isSpaceOrTab);
        case Padding::SpaceOrControl:
            return trimmed(text, isSpaceOrControl);
        case Padding::None:
            break;
    }
    return text;
}

template <typename Char>
std::optional<std::int64_t> parse(std::basic_string_view<Char> text, Padding padding, Sign sign,
                                  std::int64_t min, std::int64_t max) {
    text = withoutPadding(text, padding);
    bool negative = false;
    if (sign == Sign::Allowed && !text.empty() && (text[0] == Char('+') || text[0] == Char('-'))) {
        negative = text[0] == Char('-');
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // The largest magnitude in range: a digit more is seen before it can overflow.
    const std::int64_t bound =
        negative ? std::min<std::int64_t>(min, 0) : std::max<std::int64_t>(max, 0);
    const std::uint64_t limit =
        negative ? 0 - static_cast<std::uint64_t>(bound) : static_cast<std::uint64_t>(bound);
    std::uint64_t magnitude = 0;
    for (const Char c : text) {
        if (c < Char('0') || c > Char('9')) return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - Char('0'));
        if (magnitude > limit) return std::nullopt;
    }
    const std::int64_t value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < min || value > max) return std::nullopt;
    return value;
}

template <typename Char>
std::optional<std::int32_t> parse32(std::basic_string_view<Char> text, Padding padding) {
    const auto value = parse(text, padding, Sign::Allowed, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max());
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

}  // namespace

std::optional<std::int64_t> parseDecimal(std::string_view text, Padding padding, Sign sign,
                                         std::int64_t min, std::int64_t max) {
    return parse(text, padding, sign, min, max);
}

std::optional<std::int64_t> parseDecimal(std::u16string_view text, Padding padding, Sign sign,
                                         std::int64_t min, std::int64_t max) {
    return parse(text, padding, sign, min, max);
}

std::optional<std::int32_t> parseInt32(std::string_view text, Padding padding) {
    return parse32(text, padding);
}

std::optional<std::int32_t> parseInt32(std::u16string_view text, Padding padding) {
    return parse32(text, padding);
}

}  // namespace text
