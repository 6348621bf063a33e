#include "engine/text/text_codec.h"

#include <algorithm>

#include "engine/jet_error.h"
#include "engine/text/utf16_copy.h"
#include "engine/text/utf8_text.h"
#include "system/codepage/code_page.h"
#include "system/text/utf16_units.h"

namespace jet {
namespace {

constexpr std::size_t kMemoCompressionLimit = 1024;

bool isNarrow(char16_t unit) { return unit != 0 && unit <= 0xFF; }
bool hasZeroLowByte(char16_t unit) { return (unit & 0xFF) == 0; }

// Toggling costs a byte each time, but a narrow unit can never be written in wide mode: its
// high byte would be 00, which some readers take as a toggle.
std::vector<std::uint8_t> compress(std::u16string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(2 + text.size() + text.size() / 4);
    out.push_back(0xFF);
    out.push_back(0xFE);
    bool narrowMode = true;
    for (const char16_t unit : text) {
        if (isNarrow(unit) != narrowMode) {
            out.push_back(0x00);
            narrowMode = !narrowMode;
        }
        out.push_back(static_cast<std::uint8_t>(unit));
        if (!narrowMode) out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

std::vector<std::uint8_t> plain(std::u16string_view text) {
    std::vector<std::uint8_t> out(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<std::uint8_t>(text[i]);
        out[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodeText(std::u16string_view text, TextStorage storage) {
    const bool startsWithMarker = !text.empty() && text.front() == u'\uFEFF';
    const bool compressible =
        std::none_of(text.begin(), text.end(), hasZeroLowByte) &&
        (startsWithMarker ||
         (storage.compressible && !(storage.memo && text.size() > kMemoCompressionLimit)));
    if (compressible) {
        std::vector<std::uint8_t> packed = compress(text);
        // Plain text starting with U+FEFF would read back as the compression marker.
        if (startsWithMarker || packed.size() < text.size() * 2) return packed;
    } else if (startsWithMarker) {
        throw Error("文本以 U+FEFF 开头且含有低字节为零的字符（如“一”），Jet 4.0 无法无损保存。");
    }
    return plain(text);
}

namespace {

using text::isHighSurrogate;
using text::isLowSurrogate;
using text::isSurrogate;

char16_t unitAt(const std::uint8_t* p) { return static_cast<char16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void replaceLoneSurrogates(char16_t* units, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (!isSurrogate(c)) continue;
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(units[i + 1])) {
            ++i;
        } else {
            units[i] = u'\uFFFD';
        }
    }
}

// A 00 byte where a unit would start switches between one-byte units (0x00bb) and two-byte
// units; the stream starts in the one-byte mode. Compressed text is rare and short: always
// looked through for lone surrogates.
char16_t* decodeCompressedTextInto(std::span<const std::uint8_t> bytes, char16_t* to) {
    char16_t* const start = to;
    const std::size_t n = bytes.size();
    bool narrowMode = true;
    std::size_t i = 2;
    while (i < n) {
        if (bytes[i] == 0x00) {
            narrowMode = !narrowMode;
            ++i;
        } else if (narrowMode) {
            *to++ = static_cast<char16_t>(bytes[i]);
            ++i;
        } else {
            if (i + 1 >= n) break;  // a lone last byte is no unit
            *to++ = unitAt(bytes.data() + i);
            i += 2;
        }
    }
    replaceLoneSurrogates(start, static_cast<std::size_t>(to - start));
    return to;
}

std::u16string decodeText(std::span<const std::uint8_t> bytes) {
    std::u16string out(decodedUnitsAtMost(bytes), u'\0');
    out.resize(static_cast<std::size_t>(decodeTextInto(bytes, out.data()) - out.data()));
    return out;
}

std::u16string decodePlainUtf16(std::span<const std::uint8_t> bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    if (!out.empty() && copyUnitsFindingSurrogates(bytes.data(), out.size(), out.data())) {
        replaceLoneSurrogates(out.data(), out.size());
    }
    return out;
}

std::u16string decodeCodePageText(std::span<const std::uint8_t> bytes, unsigned codePage) {
    const auto asText = [](std::span<const std::uint8_t> part) {
        return std::string_view(reinterpret_cast<const char*>(part.data()), part.size());
    };
    if (const auto utf8 = codepage::toUtf8(asText(bytes), codePage)) return utf16FromUtf8(*utf8);
    // Some byte is no character of the code page: convert character by character (one byte,
    // else a double-byte one), so that only the bad bytes are lost.
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t taken = 0;
        for (std::size_t length = 1; length <= 2 && taken == 0 && i + length <= bytes.size();
             ++length) {
            if (const auto utf8 = codepage::toUtf8(asText(bytes.subspan(i, length)), codePage)) {
                out += utf16FromUtf8(*utf8);
                taken = length;
            }
        }
        if (taken == 0) {
            out += u'\uFFFD';
            taken = 1;
        }
        i += taken;
    }
    return out;
}

}  // namespace jet
