#include "db/value_order.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/numeric_decimal.h"
#include "engine/text/utf8_text.h"
#include "system/text/ascii_case.h"

namespace db {

namespace {

template <typename T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareDoubles(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return threeWay(std::isnan(a), std::isnan(b));
    return threeWay(a, b);
}

// Moves the surrogates above U+E000..U+FFFF so that UTF-16 units sort in code point order.
char16_t codePointOrderKey(char16_t c) {
    const char16_t folded = text::foldAsciiCase(c);
    if (folded >= 0xE000) return static_cast<char16_t>(folded - 0x800);
    if (folded >= 0xD800) return static_cast<char16_t>(folded + 0x2000);
    return folded;
}

int compareTexts(const std::u16string& a, const std::u16string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int byUnit = threeWay(codePointOrderKey(a[i]), codePointOrderKey(b[i]));
        if (byUnit != 0) return byUnit;
    }
    return threeWay(a.size(), b.size());
}

}  // namespace

int compareValues(const jet::Value& a, const jet::Value& b) {
    // Values of one column share their alternative; the index only decides nulls (index 0).
    if (a.index() != b.index()) return threeWay(a.index(), b.index());
    return std::visit(
        [&b](const auto& left) -> int {
            using T = std::decay_t<decltype(left)>;
            const T& right = std::get<T>(b);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, bool>) {
                return threeWay(right, left);  // true first, as -1 before 0
            } else if constexpr (std::is_same_v<T, double>) {
                return compareDoubles(left, right);
            } else if constexpr (std::is_same_v<T, std::u16string>) {
                return compareTexts(left, right);
            } else if constexpr (std::is_same_v<T, jet::Numeric>) {
                return jet::compareNumeric(left, right);
            } else {
                return threeWay(left, right);
            }
        },
        a);
}

}  // namespace db
