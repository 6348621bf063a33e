#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "system/crypto/hash.h"

// The key derivations of Office encryption ([MS-OFFCRYPTO], section numbers below), shared by
// the reader and the tests' encrypting sink. Every function is a pure computation.
namespace jet::crypt {

using Bytes = std::vector<std::uint8_t>;

// The password as Office hashes it: UTF-16LE, no terminator.
Bytes passwordBytes(std::u16string_view password);

// 2.3.4.7, 2.3.4.11: H0 = H(salt ‖ password), then Hn = H(LE32(n-1) ‖ Hn-1) `spins` times.
// RC4 CryptoAPI (2.3.5.2) is the same with no spins.
crypto::Digest hashPassword(crypto::HashAlgorithm algorithm, std::span<const std::uint8_t> salt,
                            std::span<const std::uint8_t> password, std::uint32_t spins);

// The four bytes a block number is hashed as: little-endian.
std::array<std::uint8_t, 4> blockBytes(std::uint32_t block);

// `bytes` cut or padded with `pad` to `size` bytes.
Bytes fitToSize(std::span<const std::uint8_t> bytes, std::size_t size, std::uint8_t pad);

// 2.3.5.2: the RC4 key of one block: H(passwordHash ‖ block) cut to keyBits / 8 bytes; a
// 40-bit key is padded with zeros to 16 bytes.
Bytes cryptoApiRc4Key(crypto::Hash& sha1, const crypto::Digest& passwordHash,
                      std::span<const std::uint8_t> block, unsigned keyBits);

// 2.3.4.7: the AES key of one block: Hfinal = H(passwordHash ‖ block), then the first
// keyBits / 8 bytes of H(Hfinal ^ 0x36…) ‖ H(Hfinal ^ 0x5C…) (64-byte buffers).
Bytes standardAesKey(crypto::Hash& sha1, const crypto::Digest& passwordHash,
                     std::span<const std::uint8_t> block, unsigned keyBits);

// 2.3.4.11 (after the spins): H(passwordHash ‖ blockKey) cut or padded with 0x36 to keyBytes.
Bytes agileKey(crypto::Hash& hash, const crypto::Digest& passwordHash,
               std::span<const std::uint8_t> blockKey, std::size_t keyBytes);

// 2.3.4.12: the IV of a block: H(salt ‖ blockKey) cut or padded with 0x36 to blockSize; with
// no block key, the salt itself, fitted the same way.
Bytes agileIv(crypto::Hash& hash, std::span<const std::uint8_t> salt,
              std::span<const std::uint8_t> blockKey, std::size_t blockSize);

// 2.3.4.13: the block keys of the password key encryptor.
inline constexpr std::uint8_t kVerifierInputBlockKey[8] = {0xFE, 0xA7, 0xD2, 0x76,
                                                           0x3B, 0x4B, 0x9E, 0x79};
inline constexpr std::uint8_t kVerifierHashBlockKey[8] = {0xD7, 0xAA, 0x0F, 0x6D,
                                                          0x30, 0x61, 0x34, 0x4E};
inline constexpr std::uint8_t kKeyValueBlockKey[8] = {0x14, 0x6E, 0x0B, 0xE7,
                                                      0xAB, 0xAC, 0xD0, 0xD6};

}  // namespace jet::crypt
