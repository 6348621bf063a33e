#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "system/crypto/hash.h"

// Encrypting a database image as Access does, so that the suite's encrypted fixtures are made
// by our own writer: the image passes through the sink page by page (as DatabaseBuilder::finish
// hands it out), page 0 gains the database key and the encryption information, every later
// page is encrypted. Salts, keys and verifiers come from a seeded generator, so a fixture is
// the same in every run.
namespace jettest {

using Bytes = std::vector<std::uint8_t>;

enum class Scheme {
    Rc4CryptoApi,    // Access 2007's default
    StandardAes,     // AES with the AES flag, SHA-1 iterated 50 000 times
    NonStandardAes,  // an AES algorithm without the AES flag: no iterations
    Agile,           // Access 2010 and later
};

struct Encryption {
    Scheme scheme = Scheme::Agile;
    std::u16string password = u"诗词password";
    unsigned keyBits = 256;  // RC4: 40 to 128; AES: 128, 192 or 256
    crypto::HashAlgorithm hash = crypto::HashAlgorithm::Sha512;  // agile: both hashes
    std::uint32_t spinCount = 100000;                            // agile
    std::uint32_t databaseKey = 0x5EC2E7A1;
    std::uint32_t seed = 1;
};

// The encryption information of page 0 (from 0x29B) for `encryption`, with the key material the
// pages are then encrypted with.
struct EncryptionHeader {
    Bytes info;
    std::function<void(std::uint32_t page, std::span<std::uint8_t>)> encryptPage;
};
EncryptionHeader makeEncryptionHeader(const Encryption& encryption);

class EncryptingSink {
  public:
    using Sink = std::function<void(std::span<const std::uint8_t>)>;

    // `next` receives the encrypted bytes. Blocks must be whole 4 KB pages of an ACE image.
    EncryptingSink(const Encryption& encryption, Sink next);
    void operator()(std::span<const std::uint8_t> block);

  private:
    EncryptionHeader header_;
    std::uint32_t databaseKey_;
    Sink next_;
    std::uint32_t page_ = 0;
};

// The whole image through the sink.
Bytes encryptImage(std::span<const std::uint8_t> plain, const Encryption& encryption);

// Page 0 with the encryption information `info` in place of what it had and `databaseKey` at
// 0x3E: for damaging the information on purpose.
void setEncryptionInfo(std::span<std::uint8_t> page0, std::uint32_t databaseKey,
                       std::span<const std::uint8_t> info);

}  // namespace jettest
