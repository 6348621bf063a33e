#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "system/crypto/crypto_error.h"
#include "system/crypto/hash.h"

// Messages of the failures to open an encrypted database. None of them ever holds the password
// or anything derived from it.
namespace jet::crypt {

// "数据库已损坏：文件头里的加密信息<what>"
[[noreturn]] void throwBadEncryptionInfo(std::string_view what);
// "无法读取这个加密的数据库：<what>"
[[noreturn]] void throwUnsupportedEncryption(std::string_view what);
// "不是有效的密码。", of kind WrongPassword: the caller may ask for another.
[[noreturn]] void throwWrongPassword();
// The password check of every scheme: the hash of the decrypted verifier (`expected`) must begin
// the decrypted verifier hash; throwWrongPassword() otherwise.
void checkVerifier(const crypto::Digest& expected, std::span<const std::uint8_t> verifierHash);
// "无法解密数据库：<the system's message>", when the system's cryptography fails.
[[noreturn]] void throwCryptoFailure(const crypto::Error& error);

// Runs `work`, turning a failure of the system's cryptography into the engine's error.
template <typename Work>
decltype(auto) withCryptoFailures(Work&& work) {
    try {
        return work();
    } catch (const crypto::Error& error) {
        throwCryptoFailure(error);
    }
}

}  // namespace jet::crypt
