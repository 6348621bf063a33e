#include "engine/read_text.h"

namespace jet::read {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void replaceLoneSurrogates(std::u16string& text) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(text[i + 1])) {
            ++i;
        } else {
            text[i] = u'\uFFFD';
        }
    }
}

char16_t unitAt(const std::uint8_t* p) { return static_cast<char16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::u16string decodePlainUtf16(std::span<const std::uint8_t> bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = unitAt(bytes.data() + 2 * i);
    replaceLoneSurrogates(text);
    return text;
}

std::u16string decodeText(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    if (n < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) return decodePlainUtf16(bytes);

    // Compressed form: a 00 byte where a unit would start switches between one-byte units
    // (0x00bb) and two-byte units; the stream starts in the one-byte mode.
    std::u16string text;
    text.reserve(n - 2);
    bool oneByte = true;
    std::size_t i = 2;
    while (i < n) {
        if (bytes[i] == 0) {
            oneByte = !oneByte;
            ++i;
        } else if (oneByte) {
            text += static_cast<char16_t>(bytes[i]);
            ++i;
        } else {
            if (i + 1 >= n) break;  // a lone last byte is no unit
            text += unitAt(bytes.data() + i);
            i += 2;
        }
    }
    replaceLoneSurrogates(text);
    return text;
}

}  // namespace jet::read
