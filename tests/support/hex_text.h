#pragma once

#include <cstdint>
#include <span>
#include <string>

// Bytes as lowercase hexadecimal, for comparing with published test vectors.
inline std::string toHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}
