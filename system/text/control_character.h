#pragma once

namespace text {

// The C0 controls, DEL and the C1 controls: characters a window shows as a box or nothing and a
// terminal may act on.
constexpr bool isControlCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

}  // namespace text
