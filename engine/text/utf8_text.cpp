#include "engine/text/utf8_text.h"

#include <cstdint>

#include "system/text/utf16_units.h"

namespace jet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

using text::isHighSurrogate;
using text::isLowSurrogate;
using text::isSurrogate;

bool isPairAt(std::u16string_view text, std::size_t i) {
    return isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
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

// The UTF-8 sequence that starts at text[i]: its code point and length when it is well-formed;
// otherwise the bytes one U+FFFD stands for (a truncated sequence whole, a bad byte alone), so
// that the good text after it stays intact.
struct Utf8Sequence {
    bool valid;
    char32_t codePoint;
    std::size_t length;
};

Utf8Sequence sequenceAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) return {true, lead, 1};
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
    } else {
        return {false, 0, 1};
    }
    std::size_t taken = 1;
    for (; taken < length; ++taken) {
        if (i + taken >= text.size()) return {false, 0, taken};
        const auto next = static_cast<std::uint8_t>(text[i + taken]);
        if ((next & 0xC0) != 0x80) return {false, 0, taken};
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || isSurrogate(cp)) return {false, 0, 1};
    return {true, cp, length};
}

}  // namespace

char* utf8FromUtf16(std::u16string_view text, char* to) {
    // No unit takes more than three bytes (a pair takes four for its two units), so the text is
    // written in one pass, with the common cases first: a bank's texts are mostly ideographs and
    // ASCII.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            to[0] = static_cast<char>(0xC0 | (c >> 6));
            to[1] = static_cast<char>(0x80 | (c & 0x3F));
            to += 2;
            continue;
        }
        if (isSurrogate(text[i])) {
            if (!isPairAt(text, i)) {
                c = kReplacement;
            } else {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
                to[0] = static_cast<char>(0xF0 | (c >> 18));
                to[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                to[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                to[3] = static_cast<char>(0x80 | (c & 0x3F));
                to += 4;
                continue;
            }
        }
        to[0] = static_cast<char>(0xE0 | (c >> 12));
        to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (c & 0x3F));
        to += 3;
    }
    return to;
}

std::string utf8FromUtf16(std::u16string_view text) {
    // Written in one pass into room for the most it can take, then cut to its length: a bank's
    // texts are converted once each, and measuring first would read every text twice.
    std::string out(utf8BytesAtMost(text.size()), '\0');
    out.resize(static_cast<std::size_t>(utf8FromUtf16(text, out.data()) - out.data()));
    if (out.size() < out.capacity() / 2) out.shrink_to_fit();  // mostly ASCII: give room back
    return out;
}

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = sequenceAt(text, i);
        if (sequence.valid) {
            appendUtf16(out, sequence.codePoint);
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
        }
        i += sequence.length;
    }
    return out;
}

std::size_t firstInvalidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = sequenceAt(text, i);
        if (!sequence.valid) return i;
        i += sequence.length;
    }
    return std::string_view::npos;
}

bool isWellFormedUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isPairAt(text, i)) {
            ++i;
        } else if (isSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string pathForMessage(const std::filesystem::path& path) {
#if defined(_WIN32)
    const std::wstring& wide = path.native();
    return utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
#else
    return utf8FromUtf16(utf16FromUtf8(path.native()));
#endif
}

}  // namespace jet
