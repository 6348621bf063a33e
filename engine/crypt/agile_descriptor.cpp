#include "engine/crypt/agile_descriptor.h"

#include <string>

#include "engine/crypt/base64.h"
#include "engine/crypt/crypt_errors.h"
#include "engine/crypt/xml_reader.h"
#include "engine/text/printable_text.h"
#include "system/crypto/aes.h"
#include "system/text/decimal_integer.h"

namespace jet::crypt {

namespace {

constexpr std::string_view kEncryptionNamespace =
    "http://schemas.microsoft.com/office/2006/encryption";
constexpr std::string_view kPasswordNamespace =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";

// A name or value from the file, fit to be quoted in a message.
std::string quoted(std::string_view text) { return "“" + printableText(text, 40) + "”"; }

// The attributes of one element, each required.
class Attributes {
  public:
    Attributes(const xml::Element& element, const char* where) : element_(element), where_(where) {}

    const std::string& text(const char* name) const {
        const std::string* value = element_.attribute(name);
        if (!value) throwBadEncryptionInfo(std::string("的 ") + where_ + " 缺少属性 " + name);
        return *value;
    }

    std::int64_t number(const char* name, std::int64_t min, std::int64_t max) const {
        const std::string& value = text(name);
        const auto number =
            text::parseDecimal(value, text::Padding::None, text::Sign::NotAllowed, min, max);
        if (!number) {
            throwBadEncryptionInfo(std::string("的 ") + where_ + " 属性 " + name + " 的值 " +
                                   quoted(value) + " 不是 " + std::to_string(min) + " 到 " +
                                   std::to_string(max) + " 之间的整数");
        }
        return *number;
    }

    Bytes binary(const char* name) const {
        const std::string& value = text(name);
        auto bytes = decodeBase64(value);
        if (!bytes) {
            throwBadEncryptionInfo(std::string("的 ") + where_ + " 属性 " + name +
                                   " 不是有效的 base64");
        }
        return std::move(*bytes);
    }

    const char* where() const { return where_; }

  private:
    const xml::Element& element_;
    const char* where_;
};

crypto::HashAlgorithm hashAlgorithm(const std::string& name) {
    if (name == "SHA1") return crypto::HashAlgorithm::Sha1;
    if (name == "SHA256") return crypto::HashAlgorithm::Sha256;
    if (name == "SHA384") return crypto::HashAlgorithm::Sha384;
    if (name == "SHA512") return crypto::HashAlgorithm::Sha512;
    throwUnsupportedEncryption("不支持加密信息里的哈希算法 " + quoted(name) +
                               "（支持 SHA1、SHA256、SHA384、SHA512）");
}

// What keyData and encryptedKey share, checked against each other.
AgileParameters parameters(const Attributes& attributes) {
    AgileParameters p;
    const std::string& cipher = attributes.text("cipherAlgorithm");
    if (cipher != "AES") {
        throwUnsupportedEncryption("不支持加密信息里的加密算法 " + quoted(cipher) +
                                   "（只支持 AES）");
    }
    const std::string& chaining = attributes.text("cipherChaining");
    if (chaining != "ChainingModeCBC") {
        throwUnsupportedEncryption("不支持加密信息里的分组模式 " + quoted(chaining) +
                                   "（只支持 ChainingModeCBC）");
    }
    p.hash = hashAlgorithm(attributes.text("hashAlgorithm"));

    // The ranges are the schema's; AES then narrows them.
    const auto keyBits = attributes.number("keyBits", 0, 0xFFFFFFFF);
    if (keyBits % 8 != 0 || !crypto::isAesKeySize(static_cast<std::size_t>(keyBits / 8))) {
        throwBadEncryptionInfo(std::string("的 ") + attributes.where() + " 密钥长度 " +
                               std::to_string(keyBits) + " 位不是 AES 的 128、192 或 256 位");
    }
    p.keyBytes = static_cast<std::size_t>(keyBits / 8);
    p.blockSize = static_cast<std::size_t>(attributes.number("blockSize", 2, 4096));
    if (p.blockSize != crypto::kAesBlockSize) {
        throwBadEncryptionInfo(std::string("的 ") + attributes.where() + " 分组长度 " +
                               std::to_string(p.blockSize) + " 不是 AES 的 16");
    }
    const auto hashSize = attributes.number("hashSize", 1, 64);
    if (static_cast<std::size_t>(hashSize) != crypto::digestSize(p.hash)) {
        throwBadEncryptionInfo(std::string("的 ") + attributes.where() + " 哈希长度 " +
                               std::to_string(hashSize) + " 与哈希算法不符");
    }
    const auto saltSize = attributes.number("saltSize", 1, 65536);
    p.salt = attributes.binary("saltValue");
    if (p.salt.size() != static_cast<std::size_t>(saltSize)) {
        throwBadEncryptionInfo(std::string("的 ") + attributes.where() + " 盐值长度 " +
                               std::to_string(p.salt.size()) + " 与 saltSize " +
                               std::to_string(saltSize) + " 不符");
    }
    return p;
}

// An encrypted value: whole AES blocks, at least `least` bytes once decrypted.
Bytes encryptedValue(const Attributes& attributes, const char* name, std::size_t least) {
    Bytes value = attributes.binary(name);
    if (value.size() % crypto::kAesBlockSize != 0 || value.size() < least) {
        throwBadEncryptionInfo(std::string("的 ") + attributes.where() + " 属性 " + name +
                               " 的长度 " + std::to_string(value.size()) + " 不对");
    }
    return value;
}

const xml::Element& passwordKeyEncryptor(const xml::Element& root) {
    const xml::Element* encryptors = root.child(kEncryptionNamespace, "keyEncryptors");
    if (!encryptors) throwBadEncryptionInfo("缺少 keyEncryptors");
    for (const xml::Element& encryptor : encryptors->children) {
        if (encryptor.namespaceUri != kEncryptionNamespace || encryptor.localName != "keyEncryptor")
            continue;
        const std::string* uri = encryptor.attribute("uri");
        if (!uri || *uri != kPasswordNamespace) continue;
        const xml::Element* key = encryptor.child(kPasswordNamespace, "encryptedKey");
        if (!key) throwBadEncryptionInfo("的密码加密项缺少 encryptedKey");
        return *key;
    }
    throwUnsupportedEncryption("它不是用密码加密的（只有证书等其他方式的密钥）");
}

}  // namespace

AgileInfo readAgileDescriptor(std::string_view text) {
    const xml::Element root = xml::parseDocument(text);
    if (root.namespaceUri != kEncryptionNamespace || root.localName != "encryption") {
        throwBadEncryptionInfo("的 XML 根元素不是 encryption");
    }
    const xml::Element* keyData = root.child(kEncryptionNamespace, "keyData");
    if (!keyData) throwBadEncryptionInfo("缺少 keyData");

    AgileInfo info;
    info.keyData = parameters(Attributes(*keyData, "keyData"));
    const Attributes key(passwordKeyEncryptor(root), "encryptedKey");
    info.passwordKey = parameters(key);
    info.spinCount = static_cast<std::uint32_t>(key.number("spinCount", 0, kMaxSpinCount));
    info.encryptedVerifierHashInput =
        encryptedValue(key, "encryptedVerifierHashInput", info.passwordKey.salt.size());
    info.encryptedVerifierHashValue = encryptedValue(key, "encryptedVerifierHashValue",
                                                     crypto::digestSize(info.passwordKey.hash));
    info.encryptedKeyValue = encryptedValue(key, "encryptedKeyValue", info.keyData.keyBytes);
    return info;
}

}  // namespace jet::crypt
