#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one reader of decimal integers in texts: IDs in a bank's fields and texts, the start ID
// typed into the mode dialog, numbers in a connection string.
namespace text {

// What may surround the number: nothing, spaces and tabs (blank.h: isSpaceOrTab), or a space
// and any control character (isSpaceOrControl).
enum class Padding { None, SpaceOrTab, SpaceOrControl };

enum class Sign { Allowed, NotAllowed };

// Optional padding, a sign when allowed, decimal digits, optional padding: the number when it
// lies in [min, max]. Anything else (no digits, another character, a number out of range) is
// nothing. Only ASCII digits are digits; a UTF-8 text is read byte by byte, and no byte of a
// multi-byte character is a digit, sign or padding.
std::optional<std::int64_t> parseDecimal(std::string_view text, Padding padding, Sign sign,
                                         std::int64_t min, std::int64_t max);
std::optional<std::int64_t> parseDecimal(std::u16string_view text, Padding padding, Sign sign,
                                         std::int64_t min, std::int64_t max);

// A signed 32-bit integer.
std::optional<std::int32_t> parseInt32(std::string_view text, Padding padding);
std::optional<std::int32_t> parseInt32(std::u16string_view text, Padding padding);

}  // namespace text
