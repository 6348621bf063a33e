#include "engine/text/printable_text.h"

#include <algorithm>

#include "engine/text/utf8_text.h"
#include "system/text/control_character.h"
#include "system/text/utf16_units.h"

namespace jet {

std::string hexEscape(unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("\\x") + kDigits[(value >> 4) & 0xF] + kDigits[value & 0xF];
}

std::string printableText(std::string_view text, std::size_t maxCharacters) {
    // No character takes more than four bytes, so the bytes past these are never shown; the cut
    // keeps a long text from being converted whole for a few characters.
    if (maxCharacters < text.size() / 4) text = text.substr(0, 4 * (maxCharacters + 1));
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        const std::size_t bad = std::min(jet::firstInvalidUtf8(text), text.size());
        const std::u16string wide = jet::utf16FromUtf8(text.substr(0, bad));
        for (std::size_t i = 0; i < wide.size(); ++i, ++characters) {
            if (characters == maxCharacters) return out + "…";
            // The text is well-formed: a surrogate here is the first of a pair.
            const std::size_t units = text::isHighSurrogate(wide[i]) ? 2 : 1;
            if (text::isControlCharacter(wide[i])) {
                out += hexEscape(wide[i]);
            } else {
                out += jet::utf8FromUtf16(std::u16string_view(wide).substr(i, units));
            }
            i += units - 1;
        }
        if (bad == text.size()) break;
        if (characters == maxCharacters) return out + "…";
        out += hexEscape(static_cast<unsigned char>(text[bad]));
        ++characters;
        text.remove_prefix(bad + 1);
    }
    return out;
}

}  // namespace jet
