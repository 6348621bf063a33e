#include "engine/crypt/schemes.h"
#include "engine/rc4.h"

namespace jet::crypt {

namespace {

class JetRc4Cipher final : public PageCipher {
  public:
    explicit JetRc4Cipher(std::uint32_t databaseKey) : databaseKey_(databaseKey) {}

    void decryptPage(std::uint32_t pageNumber, std::span<std::uint8_t> page) const override {
        if (pageNumber != 0) rc4Apply32(databaseKey_ ^ pageNumber, page);
    }

  private:
    std::uint32_t databaseKey_;
};

}  // namespace

std::unique_ptr<PageCipher> openJetRc4(std::uint32_t databaseKey) {
    return std::make_unique<JetRc4Cipher>(databaseKey);
}

}  // namespace jet::crypt
