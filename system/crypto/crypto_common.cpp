// What the two backends share: the digest sizes and the checks of what callers hand in.
#include "system/crypto/crypto_common.h"

#include <stdexcept>

namespace crypto {

std::size_t digestSize(HashAlgorithm algorithm) {
    switch (algorithm) {
        case HashAlgorithm::Sha1:
            return 20;
        case HashAlgorithm::Sha256:
            return 32;
        case HashAlgorithm::Sha384:
            return 48;
        case HashAlgorithm::Sha512:
            return 64;
    }
    throw std::invalid_argument("unknown hash algorithm");
}

void checkAesKey(std::span<const std::uint8_t> key) {
    if (!isAesKeySize(key.size())) throw std::invalid_argument("AES key of a length AES has not");
}

void checkAesData(AesMode mode, std::span<const std::uint8_t> iv, std::size_t dataSize) {
    if (dataSize % kAesBlockSize != 0) throw std::invalid_argument("AES data not in whole blocks");
    const std::size_t ivSize = mode == AesMode::Cbc ? kAesBlockSize : 0;
    if (iv.size() != ivSize) throw std::invalid_argument("AES IV of the wrong length");
}

}  // namespace crypto
