#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/jet_value.h"
#include "engine/text/value_text.h"

namespace jet {

// Decimal digits of a Numeric value with its decimal point placed by its scale: "-12.50" with
// all digits, "-12.5", "0", "1000" with trailing zeros dropped. A dump shows the sign as stored,
// even that of a zero; as plain text a zero has none.
std::string numericToDecimal(const Numeric& value, DecimalFraction fraction);

// The value when it is a whole number inside 32 bits; nothing otherwise.
std::optional<std::int32_t> numericToInt32(const Numeric& value);

// Orders two values of one Numeric column (same scale): <0, 0 or >0.
int compareNumeric(const Numeric& a, const Numeric& b);

}  // namespace jet
