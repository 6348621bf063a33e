#include "engine/text_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/jet_error.h"
#include "engine/utf8_text.h"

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

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
char16_t unitAt(const std::uint8_t* p) { return static_cast<char16_t>(p[0] | (p[1] << 8)); }

bool isSurrogate(char16_t c) { return (c & 0xF800) == 0xD800; }

// Nearly every text holds no surrogate at all; this settles that four units at a time: a unit
// is a surrogate when its top five bits are 11011, i.e. when (unit & F800) ^ D800 is zero.
bool anySurrogate(const char16_t* units, std::size_t n) {
    constexpr std::uint64_t kMask = 0xF800F800F800F800;
    constexpr std::uint64_t kSurrogate = 0xD800D800D800D800;
    constexpr std::uint64_t kOnes = 0x0001000100010001;
    constexpr std::uint64_t kHighs = 0x8000800080008000;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, units + i, sizeof four);
        const std::uint64_t x = (four & kMask) ^ kSurrogate;  // a zero lane is a surrogate
        if ((x - kOnes) & ~x & kHighs) return true;
    }
    for (; i < n; ++i) {
        if (isSurrogate(units[i])) return true;
    }
    return false;
}

void replaceLoneSurrogates(std::u16string& text, std::size_t from) {
    char16_t* const units = text.data();
    const std::size_t n = text.size();
    if (!anySurrogate(units + from, n - from)) return;
    for (std::size_t i = from; i < n; ++i) {
        const char16_t c = units[i];
        if (!isSurrogate(c)) continue;
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(units[i + 1])) {
            ++i;
        } else {
            units[i] = u'\uFFFD';
        }
    }
}

void appendPlain(std::span<const std::uint8_t> bytes, std::u16string& out) {
    const std::size_t start = out.size();
    const std::size_t units = bytes.size() / 2;
    if (units == 0) return;  // an empty field may come with no bytes at all, not even a pointer
    out.resize(start + units);
    char16_t* const to = out.data() + start;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to, bytes.data(), 2 * units);  // stored little-endian: already our units
    } else {
        for (std::size_t i = 0; i < units; ++i) to[i] = unitAt(bytes.data() + 2 * i);
    }
}

// A 00 byte where a unit would start switches between one-byte units (0x00bb) and two-byte
// units; the stream starts in the one-byte mode.
void appendCompressed(std::span<const std::uint8_t> bytes, std::u16string& out) {
    const std::size_t n = bytes.size();
    bool narrowMode = true;
    std::size_t i = 2;
    while (i < n) {
        if (bytes[i] == 0x00) {
            narrowMode = !narrowMode;
            ++i;
        } else if (narrowMode) {
            out.push_back(static_cast<char16_t>(bytes[i]));
            ++i;
        } else {
            if (i + 1 >= n) break;  // a lone last byte is no unit
            out.push_back(unitAt(bytes.data() + i));
            i += 2;
        }
    }
}

}  // namespace

void appendDecodedText(std::span<const std::uint8_t> bytes, std::u16string& out) {
    const std::size_t start = out.size();
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        appendCompressed(bytes, out);
    } else {
        appendPlain(bytes, out);
    }
    replaceLoneSurrogates(out, start);
}

std::u16string decodeText(std::span<const std::uint8_t> bytes) {
    std::u16string out;
    appendDecodedText(bytes, out);
    return out;
}

std::u16string decodePlainUtf16(std::span<const std::uint8_t> bytes) {
    std::u16string out;
    appendPlain(bytes, out);
    replaceLoneSurrogates(out, 0);
    return out;
}

std::string toUtf8(std::u16string_view text) { return utf8FromUtf16(text); }

}  // namespace jet
