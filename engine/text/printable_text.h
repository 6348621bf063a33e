#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace jet {

// A UTF-8 text from outside (input, a name, a path, an argument) as it may be shown on a
// terminal: control characters (text::isControlCharacter) and bytes that are not UTF-8 written as
// \xHH with upper-case digits, so that nothing quoted can steer the terminal; at most
// `maxCharacters` characters kept (an escaped byte counts as one) and "…" after a cut.
std::string printableText(std::string_view text,
                          std::size_t maxCharacters = std::numeric_limits<std::size_t>::max());

// \xHH for a byte or a control character below U+0100.
std::string hexEscape(unsigned value);

}  // namespace jet
