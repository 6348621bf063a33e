#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace jet::read {

// Decodes a stored Text or Memo value: plain UTF-16LE, or the compressed form that starts with
// FF FE. Characters beyond the BMP survive as surrogate pairs; a lone surrogate (only a damaged
// file has one) becomes U+FFFD so that every text handed out is well-formed UTF-16.
std::u16string decodeText(std::span<const std::uint8_t> bytes);

// Plain UTF-16LE, as used for table and column names; an odd trailing byte is dropped.
std::u16string decodePlainUtf16(std::span<const std::uint8_t> bytes);

}  // namespace jet::read
