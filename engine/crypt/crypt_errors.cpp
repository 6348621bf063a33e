#include "engine/crypt/crypt_errors.h"

#include <algorithm>
#include <string>

#include "engine/jet_error.h"

namespace jet::crypt {

void throwBadEncryptionInfo(std::string_view what) {
    throw Error("数据库已损坏：文件头里的加密信息" + std::string(what));
}

void throwUnsupportedEncryption(std::string_view what) {
    throw Error("无法读取这个加密的数据库：" + std::string(what));
}

void throwWrongPassword() { throw Error("不是有效的密码。", Error::Kind::WrongPassword); }

void checkVerifier(const crypto::Digest& expected, std::span<const std::uint8_t> verifierHash) {
    if (!std::ranges::equal(expected.view(), verifierHash.first(expected.size))) {
        throwWrongPassword();
    }
}

void throwCryptoFailure(const crypto::Error& error) {
    throw Error(std::string("无法解密数据库：") + error.what());
}

}  // namespace jet::crypt
