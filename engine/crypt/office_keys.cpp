#include "engine/crypt/office_keys.h"

#include <algorithm>
#include <array>

#include "system/byteorder/byte_order.h"

namespace jet::crypt {

Bytes passwordBytes(std::u16string_view password) {
    Bytes bytes;
    bytes.reserve(password.size() * 2);
    for (const char16_t unit : password) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

crypto::Digest hashPassword(crypto::HashAlgorithm algorithm, std::span<const std::uint8_t> salt,
                            std::span<const std::uint8_t> password, std::uint32_t spins) {
    crypto::Hash hash(algorithm);
    hash.update(salt);
    hash.update(password);
    crypto::Digest digest = hash.finish();
    for (std::uint32_t i = 0; i < spins; ++i) {
        hash.update(blockBytes(i));
        hash.update(digest.view());
        digest = hash.finish();
    }
    return digest;
}

std::array<std::uint8_t, 4> blockBytes(std::uint32_t block) {
    std::array<std::uint8_t, 4> bytes;
    byteorder::storeU32(bytes.data(), block);
    return bytes;
}

Bytes fitToSize(std::span<const std::uint8_t> bytes, std::size_t size, std::uint8_t pad) {
    Bytes fitted(size, pad);
    std::copy_n(bytes.begin(), std::min(size, bytes.size()), fitted.begin());
    return fitted;
}

namespace {

// The first step of both binary schemes' page key: H(password hash ‖ block number).
crypto::Digest blockHash(crypto::Hash& sha1, const crypto::Digest& passwordHash,
                         std::span<const std::uint8_t> block) {
    sha1.update(passwordHash.view());
    sha1.update(block);
    return sha1.finish();
}

}  // namespace

Bytes cryptoApiRc4Key(crypto::Hash& sha1, const crypto::Digest& passwordHash,
                      std::span<const std::uint8_t> block, unsigned keyBits) {
    const crypto::Digest last = blockHash(sha1, passwordHash, block);
    Bytes key = fitToSize(last.view(), keyBits / 8, 0);
    if (keyBits == 40) key.resize(16, 0);
    return key;
}

Bytes standardAesKey(crypto::Hash& sha1, const crypto::Digest& passwordHash,
                     std::span<const std::uint8_t> block, unsigned keyBits) {
    const crypto::Digest last = blockHash(sha1, passwordHash, block);
    Bytes derived;
    for (const std::uint8_t fill : {std::uint8_t{0x36}, std::uint8_t{0x5C}}) {
        std::array<std::uint8_t, 64> buffer;
        buffer.fill(fill);
        for (std::size_t i = 0; i < last.size; ++i) buffer[i] ^= last.bytes[i];
        sha1.update(buffer);
        const crypto::Digest x = sha1.finish();
        derived.insert(derived.end(), x.bytes.begin(), x.bytes.begin() + x.size);
    }
    derived.resize(keyBits / 8);
    return derived;
}

Bytes agileKey(crypto::Hash& hash, const crypto::Digest& passwordHash,
               std::span<const std::uint8_t> blockKey, std::size_t keyBytes) {
    hash.update(passwordHash.view());
    hash.update(blockKey);
    return fitToSize(hash.finish().view(), keyBytes, 0x36);
}

Bytes agileIv(crypto::Hash& hash, std::span<const std::uint8_t> salt,
              std::span<const std::uint8_t> blockKey, std::size_t blockSize) {
    if (blockKey.empty()) return fitToSize(salt, blockSize, 0x36);
    hash.update(salt);
    hash.update(blockKey);
    return fitToSize(hash.finish().view(), blockSize, 0x36);
}

}  // namespace jet::crypt
