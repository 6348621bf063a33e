#include "engine/crypt/encryption_info.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/crypt/agile_descriptor.h"
#include "engine/crypt/crypt_errors.h"
#include "system/byteorder/byte_order.h"

namespace jet::crypt {

namespace {

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// Reads the blob front to back; running past its end is damage.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::span<const std::uint8_t> take(std::size_t size, const char* what) {
        if (size > bytes_.size() - pos_) {
            throwBadEncryptionInfo(std::string("不完整：") + what + "超出了它的长度");
        }
        const auto part = bytes_.subspan(pos_, size);
        pos_ += size;
        return part;
    }
    std::uint32_t u32(const char* what) { return byteorder::loadU32(take(4, what).data()); }
    std::uint16_t u16(const char* what) { return byteorder::loadU16(take(2, what).data()); }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// The EncryptionHeader (2.3.2) and EncryptionVerifier (2.3.3) after the version, of RC4
// CryptoAPI and both AES forms.
EncryptionInfo readBinary(Cursor& cursor) {
    const std::uint32_t flags = cursor.u32("标志");
    if (flags & kFlagExternal) throwUnsupportedEncryption("它使用第三方的可扩展加密");
    if (!(flags & kFlagCryptoApi)) {
        throwUnsupportedEncryption("加密信息的标志 " + hex(flags) + " 不是 CryptoAPI 加密");
    }
    const std::uint32_t headerSize = cursor.u32("加密头的长度");
    constexpr std::uint32_t kFixedHeader = 32;  // eight u32 before the provider's name
    if (headerSize < kFixedHeader) {
        throwBadEncryptionInfo("的加密头长度 " + std::to_string(headerSize) + " 太短");
    }
    Cursor header(cursor.take(headerSize, "加密头"));
    header.u32("加密头的标志");
    header.u32("加密头");
    std::uint32_t algorithm = header.u32("加密算法");
    const std::uint32_t hashAlgorithm = header.u32("哈希算法");
    std::uint32_t keyBits = header.u32("密钥长度");

    // 2.3.2: a zero algorithm is named by the flags.
    if (algorithm == 0) algorithm = (flags & kFlagAes) ? kAlgorithmAes128 : kAlgorithmRc4;
    if (hashAlgorithm != 0 && hashAlgorithm != kAlgorithmSha1) {
        throwUnsupportedEncryption("不支持加密信息里的哈希算法 " + hex(hashAlgorithm) +
                                   "（只支持 SHA-1）");
    }

    EncryptionInfo info;
    std::size_t verifierHashSize = 0;
    if (algorithm == kAlgorithmRc4) {
        if (keyBits == 0) keyBits = 40;  // 2.3.2: zero means 40 bits for RC4
        if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0) {
            throwBadEncryptionInfo("的 RC4 密钥长度 " + std::to_string(keyBits) +
                                   " 位不在 40 到 128 位之间");
        }
        info.scheme = Scheme::Rc4CryptoApi;
        verifierHashSize = 20;
    } else if (algorithm == kAlgorithmAes128 || algorithm == kAlgorithmAes192 ||
               algorithm == kAlgorithmAes256) {
        const unsigned expected = 128 + 64 * (algorithm - kAlgorithmAes128);
        if (keyBits != expected) {
            throwBadEncryptionInfo("的密钥长度 " + std::to_string(keyBits) + " 位与 AES-" +
                                   std::to_string(expected) + " 不符");
        }
        info.scheme = (flags & kFlagAes) ? Scheme::StandardAes : Scheme::NonStandardAes;
        verifierHashSize = 32;  // the SHA-1 hash in whole AES blocks
    } else {
        throwUnsupportedEncryption("不支持加密信息里的加密算法 " + hex(algorithm));
    }
    info.binary.keyBits = keyBits;

    const std::uint32_t saltSize = cursor.u32("盐值的长度");
    if (saltSize != info.binary.salt.size()) {
        throwBadEncryptionInfo("的盐值长度 " + std::to_string(saltSize) + " 不是 16");
    }
    const auto salt = cursor.take(16, "盐值");
    std::copy(salt.begin(), salt.end(), info.binary.salt.begin());
    const auto verifier = cursor.take(16, "密码校验值");
    std::copy(verifier.begin(), verifier.end(), info.binary.encryptedVerifier.begin());
    const std::uint32_t hashSize = cursor.u32("校验哈希的长度");
    if (hashSize != 20) {
        throwBadEncryptionInfo("的校验哈希长度 " + std::to_string(hashSize) + " 不是 SHA-1 的 20");
    }
    const auto hash = cursor.take(verifierHashSize, "校验哈希");
    info.binary.encryptedVerifierHash.assign(hash.begin(), hash.end());
    return info;
}

}  // namespace

EncryptionInfo readEncryptionInfo(std::span<const std::uint8_t> blob) {
    Cursor cursor(blob);
    const std::uint16_t major = cursor.u16("版本号");
    const std::uint16_t minor = cursor.u16("版本号");
    const std::string version = std::to_string(major) + "." + std::to_string(minor);
    if (major == 4 && minor == 4) {
        const std::uint32_t reserved = cursor.u32("敏捷加密的保留字段");
        if (reserved != kAgileReserved) {
            throwBadEncryptionInfo("的保留字段 " + hex(reserved) + " 不是 0x40");
        }
        const auto xml = cursor.rest();
        EncryptionInfo info;
        info.scheme = Scheme::Agile;
        info.agile = readAgileDescriptor(
            std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()));
        return info;
    }
    if ((major == 3 || major == 4) && minor == 3) {
        throwUnsupportedEncryption("它使用第三方的可扩展加密（版本 " + version + "）");
    }
    if (major >= 2 && major <= 4 && minor == 2) return readBinary(cursor);
    throwUnsupportedEncryption("不认识的加密版本 " + version);
}

}  // namespace jet::crypt
