#pragma once

// For the backends only: the checks both make before they hand data to the system.

#include <cstddef>
#include <cstdint>
#include <span>

#include "system/crypto/aes.h"
#include "system/crypto/hash.h"

namespace crypto {

// std::invalid_argument unless the key is 16, 24 or 32 bytes.
void checkAesKey(std::span<const std::uint8_t> key);
// std::invalid_argument unless the data is whole blocks and the IV fits the mode.
void checkAesData(AesMode mode, std::span<const std::uint8_t> iv, std::size_t dataSize);

}  // namespace crypto
