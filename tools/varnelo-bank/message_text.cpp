#include "tools/varnelo-bank/message_text.h"

#include <cstdint>

namespace varnelo::bank_tool {

namespace {

constexpr std::size_t kMaxQuotedCharacters = 80;

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when there is none.
std::size_t sequenceLength(std::string_view text, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void appendHex(std::string& out, unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    if (value > 0xFF) {
        out.push_back(kDigits[(value >> 12) & 0xF]);
        out.push_back(kDigits[(value >> 8) & 0xF]);
    }
    out.push_back(kDigits[(value >> 4) & 0xF]);
    out.push_back(kDigits[value & 0xF]);
}

}  // namespace

std::string escapeUntrusted(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (characters == kMaxQuotedCharacters) {
            out += "…";
            break;
        }
        char32_t code = 0;
        const std::size_t length = sequenceLength(text.substr(i), code);
        if (length == 0) {
            appendHex(out, static_cast<unsigned char>(text[i]));
            ++i;
        } else if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
            appendHex(out, static_cast<unsigned>(code));
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
        ++characters;
    }
    return out;
}

std::string quoteUntrusted(std::string_view text) { return "“" + escapeUntrusted(text) + "”"; }

}  // namespace varnelo::bank_tool
