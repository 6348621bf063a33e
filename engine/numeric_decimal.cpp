#include "engine/numeric_decimal.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace jet {

namespace {

using Magnitude = std::array<std::uint32_t, 4>;  // most significant word first

Magnitude magnitudeOf(const Numeric& value) {
    return {value.words[0], value.words[1], value.words[2], value.words[3]};
}

bool isZero(const Magnitude& m) {
    return std::all_of(m.begin(), m.end(), [](std::uint32_t w) { return w == 0; });
}

// Divides in place by 10 and returns the remainder.
unsigned divideBy10(Magnitude& m) {
    std::uint64_t remainder = 0;
    for (std::uint32_t& word : m) {
        const std::uint64_t current = (remainder << 32) | word;
        word = static_cast<std::uint32_t>(current / 10);
        remainder = current % 10;
    }
    return static_cast<unsigned>(remainder);
}

}  // namespace

std::string numericToDecimal(const Numeric& value, DecimalFraction fraction) {
    Magnitude m = magnitudeOf(value);
    std::string digits;  // least significant first
    while (!isZero(m)) digits.push_back(static_cast<char>('0' + divideBy10(m)));
    // Enough digits for at least one before the point.
    while (digits.size() <= value.scale) digits.push_back('0');
    std::string fractionDigits(digits.rend() - value.scale, digits.rend());
    std::string whole(digits.rbegin(), digits.rend() - value.scale);
    if (fraction == DecimalFraction::TrailingZerosDropped) {
        while (!fractionDigits.empty() && fractionDigits.back() == '0') fractionDigits.pop_back();
    }
    std::string text = whole;
    if (!fractionDigits.empty()) text += "." + fractionDigits;
    if (value.negative && (fraction == DecimalFraction::AllDigits || text != "0")) {
        text.insert(text.begin(), '-');
    }
    return text;
}

std::optional<std::int32_t> numericToInt32(const Numeric& value) {
    Magnitude m = magnitudeOf(value);
    for (unsigned i = 0; i < value.scale; ++i) {
        if (divideBy10(m) != 0) return std::nullopt;
    }
    if (m[0] != 0 || m[1] != 0 || m[2] != 0) return std::nullopt;
    const std::int64_t whole = value.negative ? -std::int64_t(m[3]) : std::int64_t(m[3]);
    if (whole < INT32_MIN || whole > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

int compareNumeric(const Numeric& a, const Numeric& b) {
    const Magnitude ma = magnitudeOf(a);
    const Magnitude mb = magnitudeOf(b);
    // A negative zero is zero.
    const int signA = isZero(ma) ? 0 : (a.negative ? -1 : 1);
    const int signB = isZero(mb) ? 0 : (b.negative ? -1 : 1);
    if (signA != signB) return signA < signB ? -1 : 1;
    const int byMagnitude = ma < mb ? -1 : (mb < ma ? 1 : 0);
    return signA < 0 ? -byMagnitude : byMagnitude;
}

}  // namespace jet
