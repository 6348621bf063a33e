#include "engine/text/value_text.h"

#include <cstdio>

namespace jet {

std::string currencyText(std::int64_t tenThousandths, DecimalFraction fraction) {
    // Work on the magnitude as unsigned so that the most negative value has one too.
    const bool negative = tenThousandths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(magnitude % 10000));
    std::string fractionDigits = digits;
    if (fraction == DecimalFraction::TrailingZerosDropped) {
        while (!fractionDigits.empty() && fractionDigits.back() == '0') fractionDigits.pop_back();
    }
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
    if (!fractionDigits.empty()) text += "." + fractionDigits;
    return text;
}

std::string guidText(std::span<const std::uint8_t, 16> b) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                  b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return buffer;
}

}  // namespace jet
