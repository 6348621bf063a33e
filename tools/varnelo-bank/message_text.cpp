#include "tools/varnelo-bank/message_text.h"

#include <algorithm>
#include <limits>

#include "engine/text/utf8_text.h"

namespace varnelo::bank_tool {

namespace {

constexpr std::size_t kMaxQuotedCharacters = 80;

bool isControl(char16_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// Escapes `text`, keeping at most `maxCharacters` characters (an escaped byte counts as one).
std::string escape(std::string_view text, std::size_t maxCharacters) {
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
            const std::size_t units = wide[i] >= 0xD800 && wide[i] <= 0xDBFF ? 2 : 1;
            if (isControl(wide[i])) {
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

}  // namespace

std::string hexEscape(unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("\\x") + kDigits[(value >> 4) & 0xF] + kDigits[value & 0xF];
}

std::string escapeUntrusted(std::string_view text) { return escape(text, kMaxQuotedCharacters); }

std::string escapeMessage(std::string_view text) {
    return escape(text, std::numeric_limits<std::size_t>::max());
}

std::string quoteUntrusted(std::string_view text) { return "“" + escapeUntrusted(text) + "”"; }

}  // namespace varnelo::bank_tool
