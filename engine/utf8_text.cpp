#include "engine/utf8_text.h"

#include <cstdint>

namespace jet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool isSurrogate(unsigned c) { return (c & 0xF800) == 0xD800; }

// Bytes the UTF-8 form of `text` takes, an unpaired surrogate counting as U+FFFD. Every unit
// counts as 1 to 3 bytes, eight units at a time in a loop the compiler turns into vector code; a
// surrogate pair, 3 + 3 so far, is corrected to its 4 in a second pass that only texts with
// surrogates need.
std::size_t utf8Length(std::u16string_view text) {
    constexpr std::size_t kBlock = 8;
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    std::size_t bytes = 0;
    unsigned surrogates = 0;
    std::size_t i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        unsigned block = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            const unsigned c = units[i + k];
            block += 1 + (c >= 0x80) + (c >= 0x800);
            surrogates |= isSurrogate(c);
        }
        bytes += block;
    }
    for (; i < size; ++i) {
        const unsigned c = units[i];
        bytes += 1 + (c >= 0x80) + (c >= 0x800);
        surrogates |= isSurrogate(c);
    }
    if (surrogates == 0) return bytes;
    for (i = 0; i + 1 < size; ++i) {
        if (isHighSurrogate(units[i]) && isLowSurrogate(units[i + 1])) {
            bytes -= 2;
            ++i;
        }
    }
    return bytes;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Writes the UTF-8 form of `text` to `to`, which has room for 3 bytes per unit, and returns
// where it ends.
char* writeUtf8(std::u16string_view text, char* to) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = text[i];
        // Chinese text first: nearly every unit of a question takes three bytes.
        if (c >= 0x800 && !isSurrogate(c)) {
            to[0] = static_cast<char>(0xE0 | (c >> 12));
            to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            to[2] = static_cast<char>(0x80 | (c & 0x3F));
            to += 3;
        } else if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else if (c < 0x800) {
            to[0] = static_cast<char>(0xC0 | (c >> 6));
            to[1] = static_cast<char>(0x80 | (c & 0x3F));
            to += 2;
        } else if (isHighSurrogate(c) && i + 1 < size && isLowSurrogate(text[i + 1])) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            to[0] = static_cast<char>(0xF0 | (cp >> 18));
            to[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            to[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            to[3] = static_cast<char>(0x80 | (cp & 0x3F));
            to += 4;
        } else {
            to[0] = static_cast<char>(0xE0 | (kReplacement >> 12));
            to[1] = static_cast<char>(0x80 | ((kReplacement >> 6) & 0x3F));
            to[2] = static_cast<char>(0x80 | (kReplacement & 0x3F));
            to += 3;
        }
    }
    return to;
}

// Texts up to this many units are converted on the stack and copied once into a string of the
// right size; longer ones are measured first and written in place.
constexpr std::size_t kStackUnits = 512;

}  // namespace

// The bank converts every question this way at start-up: one pass into a buffer that stays in
// the cache, then one copy into a string allocated at its final size.
std::string utf8FromUtf16(std::u16string_view text) {
    if (text.size() <= kStackUnits) {
        char buffer[3 * kStackUnits];
        return std::string(buffer, writeUtf8(text, buffer));
    }
    std::string out(utf8Length(text), '\0');
    writeUtf8(text, out.data());
    return out;
}

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length and the smallest code point each form may carry (anything below is overlong).
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        }
        std::size_t taken = 1;
        bool valid = length != 0;
        while (valid && taken < length) {
            if (i + taken >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<std::uint8_t>(text[i + taken]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
            ++taken;
        }
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            valid = false;
            taken = 1;
        }
        if (valid) {
            appendUtf16(out, cp);
            i += length;
        } else {
            // A truncated sequence becomes one replacement, a bad byte one each; the good text
            // after it stays intact.
            out.push_back(static_cast<char16_t>(kReplacement));
            i += taken;
        }
    }
    return out;
}

bool isWellFormedUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace jet
