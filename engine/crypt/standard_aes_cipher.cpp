#include "engine/crypt/crypt_errors.h"
#include "engine/crypt/office_keys.h"
#include "engine/crypt/schemes.h"
#include "system/crypto/aes.h"

namespace jet::crypt {

namespace {

class StandardAesCipher final : public PageCipher {
  public:
    StandardAesCipher(const crypto::Digest& passwordHash, unsigned keyBits,
                      std::uint32_t databaseKey)
        : passwordHash_(passwordHash), keyBits_(keyBits), databaseKey_(databaseKey) {}

    void decryptPage(std::uint32_t pageNumber, std::span<std::uint8_t> page) const override {
        if (pageNumber == 0) return;
        withCryptoFailures([&] {
            const Bytes key = standardAesKey(sha1_, passwordHash_,
                                             blockBytes(pageNumber ^ databaseKey_), keyBits_);
            crypto::Aes(crypto::AesMode::Ecb, key).decrypt({}, page);
        });
    }

  private:
    crypto::Digest passwordHash_;  // after the iterations: a page costs three SHA-1 only
    unsigned keyBits_;
    std::uint32_t databaseKey_;
    mutable crypto::Hash sha1_{crypto::HashAlgorithm::Sha1};  // made once, for every page
};

}  // namespace

std::unique_ptr<PageCipher> openStandardAes(const BinaryInfo& info,
                                            std::span<const std::uint8_t> password,
                                            std::uint32_t databaseKey, std::uint32_t spins) {
    const crypto::Digest passwordHash =
        hashPassword(crypto::HashAlgorithm::Sha1, info.salt, password, spins);

    // 2.3.4.9: the verifier and its hash under the key of block 0.
    crypto::Hash sha1(crypto::HashAlgorithm::Sha1);
    const crypto::Aes aes(crypto::AesMode::Ecb,
                          standardAesKey(sha1, passwordHash, blockBytes(0), info.keyBits));
    auto verifier = info.encryptedVerifier;
    Bytes verifierHash = info.encryptedVerifierHash;
    aes.decrypt({}, verifier);
    aes.decrypt({}, verifierHash);
    sha1.update(verifier);
    const crypto::Digest expected = sha1.finish();
    checkVerifier(expected, verifierHash);
    return std::make_unique<StandardAesCipher>(passwordHash, info.keyBits, databaseKey);
}

}  // namespace jet::crypt
