#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/column_type.h"

namespace jet {

// Exact decimal of a Numeric column: the 128-bit magnitude as four 32-bit words, most
// significant first, with its sign and the column's scale.
struct Numeric {
    bool negative = false;
    std::uint32_t words[4] = {0, 0, 0, 0};
    std::uint8_t scale = 0;
    bool operator==(const Numeric&) const = default;
};

// One stored value. Which alternative a non-null value holds follows from the column type's
// ValueKind (column_type.h). std::monostate is the database null. An empty text is a non-null empty
// u16string.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::u16string,
                           std::vector<std::uint8_t>, Numeric>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// The same value read alike: as ==, except that a floating-point value is compared by its bits,
// so that a NaN a file holds is identical to itself (== says it is not).
inline bool identical(const Value& a, const Value& b) {
    const double* x = std::get_if<double>(&a);
    const double* y = std::get_if<double>(&b);
    if (x && y) return std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y);
    return a == b;
}

// Rows of values, each identical to the other's.
inline bool identical(const std::vector<std::vector<Value>>& a,
                      const std::vector<std::vector<Value>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const Value& v, const Value& w) { return identical(v, w); });
    });
}

}  // namespace jet
