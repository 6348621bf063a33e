#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "system/crypto/hash.h"

// The encryption information Access keeps in the header of an encrypted ACE file (the blob at
// 0x29B, [MS-OFFCRYPTO] 2.3.4.5, 2.3.4.10, 2.3.5.1), read and checked: every length, size and
// name it declares is checked here, so that what follows only computes.
namespace jet::crypt {

using Bytes = std::vector<std::uint8_t>;

enum class Scheme {
    Rc4CryptoApi,    // Access 2007: RC4, SHA-1, 40 or 128 bits
    StandardAes,     // AES-ECB, SHA-1 iterated 50 000 times
    NonStandardAes,  // the same without the iterations (an AES algorithm without the AES flag)
    Agile,           // Access 2010 and later: AES-CBC, the hash and key size the XML names
};

// The binary forms: one header and one password verifier.
struct BinaryInfo {
    unsigned keyBits = 0;
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 16> encryptedVerifier{};
    Bytes encryptedVerifierHash;  // 20 bytes for RC4, 32 for AES
};

// What keyData and the password's encryptedKey share in the agile XML.
struct AgileParameters {
    Bytes salt;
    std::size_t blockSize = 0;  // 16: AES
    std::size_t keyBytes = 0;   // 16, 24 or 32
    crypto::HashAlgorithm hash = crypto::HashAlgorithm::Sha1;
};

struct AgileInfo {
    AgileParameters keyData;      // the pages
    AgileParameters passwordKey;  // the password's key encryptor
    std::uint32_t spinCount = 0;
    Bytes encryptedVerifierHashInput;
    Bytes encryptedVerifierHashValue;
    Bytes encryptedKeyValue;
};

struct EncryptionInfo {
    Scheme scheme = Scheme::Agile;
    BinaryInfo binary;  // all but agile
    AgileInfo agile;    // agile
};

// Most hash rounds accepted: Office's own limit, and a bound on the time a hostile header can
// make opening take (about ten seconds of SHA-512).
inline constexpr std::uint32_t kMaxSpinCount = 10'000'000;

// The RC4 CryptoAPI algorithm and the AES ones of the binary header.
inline constexpr std::uint32_t kAlgorithmRc4 = 0x6801;
inline constexpr std::uint32_t kAlgorithmAes128 = 0x660E;
inline constexpr std::uint32_t kAlgorithmAes192 = 0x660F;
inline constexpr std::uint32_t kAlgorithmAes256 = 0x6610;
inline constexpr std::uint32_t kAlgorithmSha1 = 0x8004;
// Header flags.
inline constexpr std::uint32_t kFlagCryptoApi = 0x04;
inline constexpr std::uint32_t kFlagExternal = 0x10;
inline constexpr std::uint32_t kFlagAes = 0x20;
// The four bytes after an agile blob's version.
inline constexpr std::uint32_t kAgileReserved = 0x40;

// Reads the blob (its version first). Throws jet::Error: damaged ("数据库已损坏：文件头里的加密
// 信息…") or a kind this program does not read (extensible encryption, another algorithm).
EncryptionInfo readEncryptionInfo(std::span<const std::uint8_t> blob);

}  // namespace jet::crypt
