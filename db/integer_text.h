#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace db {

// A text as a 32-bit integer, the one rule for every ID and number read from text: optional
// spaces and tabs, an optional sign, decimal digits, optional spaces and tabs. Anything else,
// and a number outside 32 bits, is nothing.
std::optional<std::int32_t> parseInt32(std::u16string_view text);

}  // namespace db
