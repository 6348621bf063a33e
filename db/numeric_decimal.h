#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/jet_value.h"

namespace db {

// Decimal digits of a Numeric value with its decimal point placed by its scale, trailing
// fraction zeros dropped: "-12.5", "0", "1000".
std::string numericToDecimal(const jet::Numeric& value);

// The value when it is a whole number inside 32 bits; nothing otherwise.
std::optional<std::int32_t> numericToInt32(const jet::Numeric& value);

// Orders two values of one Numeric column (same scale): <0, 0 or >0.
int compareNumeric(const jet::Numeric& a, const jet::Numeric& b);

}  // namespace db
