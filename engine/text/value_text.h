#pragma once

#include <cstdint>
#include <span>
#include <string>

// Stored values as the decimal and hex texts that the database layer and the bank tool show.
namespace jet {

// How many fraction digits a decimal keeps: every digit its scale gives (a dump shows the
// precision the column stores), or none of the trailing zeros (a value read as plain text).
enum class DecimalFraction { AllDigits, TrailingZerosDropped };

// A Currency value (ten-thousandths) as a decimal: "-1234.5678", "0.0005" or, with trailing zeros
// dropped, "12" for 12.0000.
std::string currencyText(std::int64_t tenThousandths, DecimalFraction fraction);

// A GUID's 16 stored bytes as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": the first three groups
// are stored little-endian, the last eight bytes as they read.
std::string guidText(std::span<const std::uint8_t, 16> bytes);

}  // namespace jet
