#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jet {

// Column type codes as stored in a table definition.
enum class ColumnType : std::uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    OLE = 0x0B,
    Memo = 0x0C,
    GUID = 0x0F,
    Numeric = 0x10,
    Complex = 0x11,
};

// Exact decimal of a Numeric column: the 128-bit magnitude as four 32-bit words, most
// significant first, with its sign and the column's scale.
struct Numeric {
    bool negative = false;
    std::uint32_t words[4] = {0, 0, 0, 0};
    std::uint8_t scale = 0;
    bool operator==(const Numeric&) const = default;
};

// One stored value. Which alternative a non-null value holds follows from the column type:
//   Boolean                  -> bool
//   Byte, Integer, Long      -> std::int64_t (the integer)
//   Currency                 -> std::int64_t (ten-thousandths)
//   Single, Double, DateTime -> double (DateTime: days since 1899-12-30)
//   Text, Memo               -> std::u16string (UTF-16 exactly as stored)
//   Binary, OLE, Complex     -> std::vector<std::uint8_t>
//   GUID                     -> std::vector<std::uint8_t> of 16 bytes as stored
//   Numeric                  -> Numeric
// std::monostate is the database null. An empty text is a non-null empty u16string.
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
