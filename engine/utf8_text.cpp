#include "engine/utf8_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

// Whether all four units in `units` take three bytes: each has a bit in F800 (it is at least
// U+0800) and its top five bits are not the surrogates' 11011. A lane of x is zero exactly when
// (x - 1) & ~x & 8000 is non-zero in some lane.
bool fourThreeByteUnits(const char16_t* units) {
    constexpr std::uint64_t kTop = 0xF800F800F800F800;
    constexpr std::uint64_t kSurrogate = 0xD800D800D800D800;
    const auto zeroLane = [](std::uint64_t x) {
        return (x - 0x0001000100010001) & ~x & 0x8000800080008000;
    };
    std::uint64_t four;
    std::memcpy(&four, units, sizeof four);
    const std::uint64_t top = four & kTop;
    return (zeroLane(top) | zeroLane(top ^ kSurrogate)) == 0;
}

void putThreeBytes(char*& to, char32_t c) {
    to[0] = static_cast<char>(0xE0 | (c >> 12));
    to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to[2] = static_cast<char>(0x80 | (c & 0x3F));
    to += 3;
}

// The three UTF-8 bytes of a unit from U+0800 up, first byte lowest.
std::uint64_t threeBytes(std::uint64_t c) {
    return (0xE0 | (c >> 12)) | ((0x80 | ((c >> 6) & 0x3F)) << 8) | ((0x80 | (c & 0x3F)) << 16);
}

// Bytes writeUtf8 may write past the end of what it converts: it stores six bytes at a time
// as eight.
constexpr std::size_t kSlack = 2;

// Writes the UTF-8 form of `text` to `to`, which has room for 3 bytes per unit and kSlack more,
// and returns where it ends.
char* writeUtf8(std::u16string_view text, char* to) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        if constexpr (std::endian::native == std::endian::little) {
            // Chinese text: four units at a time while all four take three bytes, two units'
            // six bytes in one store.
            while (i + 4 <= size && fourThreeByteUnits(text.data() + i)) {
                const std::uint64_t first = threeBytes(text[i]) | (threeBytes(text[i + 1]) << 24);
                const std::uint64_t second =
                    threeBytes(text[i + 2]) | (threeBytes(text[i + 3]) << 24);
                std::memcpy(to, &first, sizeof first);
                std::memcpy(to + 6, &second, sizeof second);
                to += 12;
                i += 4;
            }
            if (i == size) break;
        }
        const char16_t c = text[i];
        if (c >= 0x800 && !isSurrogate(c)) {
            putThreeBytes(to, c);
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
            putThreeBytes(to, kReplacement);
        }
    }
    return to;
}

// Texts are converted this many units at a time in a buffer on the stack, which stays in the
// cache, and copied from there into the string.
constexpr std::size_t kChunkUnits = 512;

}  // namespace

// The bank converts every question this way at start-up; a question fits one chunk, so its
// string is allocated once, at its final size.
std::string utf8FromUtf16(std::u16string_view text) {
    char buffer[3 * kChunkUnits + kSlack];
    if (text.size() <= kChunkUnits) return std::string(buffer, writeUtf8(text, buffer));
    std::string out;
    out.reserve(utf8Length(text));
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::min(kChunkUnits, text.size() - i);
        // A surrogate pair stays in one chunk, or each half would become U+FFFD.
        if (i + n < text.size() && isHighSurrogate(text[i + n - 1])) --n;
        out.append(buffer, writeUtf8(text.substr(i, n), buffer));
        i += n;
    }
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
