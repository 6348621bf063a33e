#pragma once

namespace db {

// The blanks that may surround a part of a command, a connection string or a name: space, tab
// and the two line breaks. Takes char, char16_t and char32_t alike; a byte of a UTF-8 sequence
// is never a blank.
constexpr bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; }

}  // namespace db
