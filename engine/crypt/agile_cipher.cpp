#include "engine/crypt/crypt_errors.h"
#include "engine/crypt/office_keys.h"
#include "engine/crypt/schemes.h"
#include "system/crypto/aes.h"

namespace jet::crypt {

namespace {

class AgileCipher final : public PageCipher {
  public:
    AgileCipher(const AgileParameters& keyData, std::span<const std::uint8_t> key,
                std::uint32_t databaseKey)
        : aes_(crypto::AesMode::Cbc, key),
          hash_(keyData.hash),
          salt_(keyData.salt),
          blockSize_(keyData.blockSize),
          databaseKey_(databaseKey) {}

    void decryptPage(std::uint32_t pageNumber, std::span<std::uint8_t> page) const override {
        if (pageNumber == 0) return;
        withCryptoFailures([&] {
            const Bytes iv =
                agileIv(hash_, salt_, blockBytes(pageNumber ^ databaseKey_), blockSize_);
            aes_.decrypt(iv, page);
        });
    }

  private:
    crypto::Aes aes_;            // the intermediate key, its schedule made once
    mutable crypto::Hash hash_;  // made once, for every page's IV
    Bytes salt_;
    std::size_t blockSize_;
    std::uint32_t databaseKey_;
};

// 2.3.4.13: one value the password's key encryptor holds, decrypted with the key of its block
// key and the encryptor's salt as IV.
Bytes decryptValue(const AgileParameters& encryptor, crypto::Hash& hash,
                   const crypto::Digest& passwordHash, std::span<const std::uint8_t> blockKey,
                   const Bytes& encrypted) {
    const crypto::Aes aes(crypto::AesMode::Cbc,
                          agileKey(hash, passwordHash, blockKey, encryptor.keyBytes));
    Bytes value = encrypted;
    aes.decrypt(agileIv(hash, encryptor.salt, {}, encryptor.blockSize), value);
    return value;
}

}  // namespace

std::unique_ptr<PageCipher> openAgile(const AgileInfo& info, std::span<const std::uint8_t> password,
                                      std::uint32_t databaseKey) {
    const AgileParameters& encryptor = info.passwordKey;
    const crypto::Digest passwordHash =
        hashPassword(encryptor.hash, encryptor.salt, password, info.spinCount);
    crypto::Hash hash(encryptor.hash);

    // The verifier: a random input (as long as the salt) and its hash, each encrypted.
    const Bytes input = decryptValue(encryptor, hash, passwordHash, kVerifierInputBlockKey,
                                     info.encryptedVerifierHashInput);
    const Bytes inputHash = decryptValue(encryptor, hash, passwordHash, kVerifierHashBlockKey,
                                         info.encryptedVerifierHashValue);
    hash.update(std::span(input).first(encryptor.salt.size()));
    const crypto::Digest expected = hash.finish();
    checkVerifier(expected, inputHash);

    const Bytes key =
        decryptValue(encryptor, hash, passwordHash, kKeyValueBlockKey, info.encryptedKeyValue);
    return std::make_unique<AgileCipher>(info.keyData, std::span(key).first(info.keyData.keyBytes),
                                         databaseKey);
}

}  // namespace jet::crypt
