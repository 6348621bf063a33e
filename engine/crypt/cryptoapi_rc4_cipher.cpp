#include "engine/crypt/crypt_errors.h"
#include "engine/crypt/office_keys.h"
#include "engine/crypt/schemes.h"
#include "engine/rc4.h"

namespace jet::crypt {

namespace {

class CryptoApiRc4Cipher final : public PageCipher {
  public:
    CryptoApiRc4Cipher(const crypto::Digest& passwordHash, unsigned keyBits,
                       std::uint32_t databaseKey)
        : passwordHash_(passwordHash), keyBits_(keyBits), databaseKey_(databaseKey) {}

    void decryptPage(std::uint32_t pageNumber, std::span<std::uint8_t> page) const override {
        if (pageNumber == 0) return;
        withCryptoFailures([&] {
            const Bytes key = cryptoApiRc4Key(sha1_, passwordHash_,
                                              blockBytes(pageNumber ^ databaseKey_), keyBits_);
            Rc4(key).apply(page);
        });
    }

  private:
    crypto::Digest passwordHash_;
    unsigned keyBits_;
    std::uint32_t databaseKey_;
    mutable crypto::Hash sha1_{crypto::HashAlgorithm::Sha1};  // made once, for every page
};

}  // namespace

std::unique_ptr<PageCipher> openCryptoApiRc4(const BinaryInfo& info,
                                             std::span<const std::uint8_t> password,
                                             std::uint32_t databaseKey) {
    const crypto::Digest passwordHash =
        hashPassword(crypto::HashAlgorithm::Sha1, info.salt, password, 0);

    // 2.3.3: the verifier and its hash are one RC4 stream under the key of block 0.
    crypto::Hash sha1(crypto::HashAlgorithm::Sha1);
    Rc4 rc4(cryptoApiRc4Key(sha1, passwordHash, blockBytes(0), info.keyBits));
    auto verifier = info.encryptedVerifier;
    Bytes verifierHash = info.encryptedVerifierHash;
    rc4.apply(verifier);
    rc4.apply(verifierHash);
    sha1.update(verifier);
    const crypto::Digest expected = sha1.finish();
    checkVerifier(expected, verifierHash);
    return std::make_unique<CryptoApiRc4Cipher>(passwordHash, info.keyBits, databaseKey);
}

}  // namespace jet::crypt
