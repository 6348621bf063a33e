#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/utf16_copy.h"

namespace jet {

// How a text may be stored: columns flagged for compression may use Jet's compressed form;
// long memos stay plain, as Access keeps them.
struct TextStorage {
    bool compressible = true;
    bool memo = false;
};

// Jet 4.0 stores texts either as plain UTF-16LE or in a compressed form that starts with
// FF FE and toggles between one-byte and two-byte units at every 00 byte.

// Encodes `text` the way every known reader splits it back into the same units. Throws
// jet::Error for the one text no reader can get back: one that starts with U+FEFF and holds a
// unit whose low byte is zero.
std::vector<std::uint8_t> encodeText(std::u16string_view text, TextStorage storage);

// Decodes a stored Text or Memo value, compressed or plain, into `to`, which has room for
// decodedUnitsAtMost(bytes) units, and returns where the text ends: the reader decodes every
// text of a table straight into one buffer. Units come out as stored, characters beyond the BMP
// as their surrogate pairs; a lone surrogate (only a damaged file holds one) becomes U+FFFD so
// that every text handed out is well-formed UTF-16. An odd trailing byte is dropped.
inline bool isCompressedText(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
}
inline std::size_t decodedUnitsAtMost(std::span<const std::uint8_t> bytes) {
    return isCompressedText(bytes) ? bytes.size() - 2 : bytes.size() / 2;
}
char16_t* decodeCompressedTextInto(std::span<const std::uint8_t> bytes, char16_t* to);
void replaceLoneSurrogates(char16_t* units, std::size_t count);
// The reader calls this once per text of a table: the plain form, nearly every text, is
// handled here, where the reader's loop can take it in.
inline char16_t* decodeTextInto(std::span<const std::uint8_t> bytes, char16_t* to) {
    if (isCompressedText(bytes)) return decodeCompressedTextInto(bytes, to);
    // An empty field may come with no bytes at all, not even a pointer.
    const std::size_t units = bytes.size() / 2;
    if (units != 0 && copyUnitsFindingSurrogates(bytes.data(), units, to)) {
        replaceLoneSurrogates(to, units);
    }
    return to + units;
}
std::u16string decodeText(std::span<const std::uint8_t> bytes);

// Plain UTF-16LE without the compressed form, as table and column names are stored.
std::u16string decodePlainUtf16(std::span<const std::uint8_t> bytes);

// A Jet 3 text: bytes in the database's Windows code page. A byte that is no character there
// (only a damaged or mislabelled file holds one) becomes U+FFFD; the rest is kept.
std::u16string decodeCodePageText(std::span<const std::uint8_t> bytes, unsigned codePage);

}  // namespace jet
