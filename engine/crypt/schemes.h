#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/crypt/encryption_info.h"
#include "engine/crypt/page_cipher.h"

// The page ciphers of each encryption, made once the header has been read and checked. Every
// one but Jet's checks the password against the file's verifier and throws
// "不是有效的密码。" when it does not match. `databaseKey` is the header's u32 at 0x3E: each
// page's block number is the page number XOR it.
namespace jet::crypt {

// Access 97–2003 (H4): RC4 keyed with the block number itself; no password.
std::unique_ptr<PageCipher> openJetRc4(std::uint32_t databaseKey);

// 2.3.5.2: RC4 with a key from SHA-1(salt ‖ password) and the block number.
std::unique_ptr<PageCipher> openCryptoApiRc4(const BinaryInfo& info,
                                             std::span<const std::uint8_t> password,
                                             std::uint32_t databaseKey);

// 2.3.4.7: AES-ECB with a key from the password hashed `spins` times and the block number.
std::unique_ptr<PageCipher> openStandardAes(const BinaryInfo& info,
                                            std::span<const std::uint8_t> password,
                                            std::uint32_t databaseKey, std::uint32_t spins);

// 2.3.4.10–13: AES-CBC with the intermediate key the password unlocks; an IV per block.
std::unique_ptr<PageCipher> openAgile(const AgileInfo& info, std::span<const std::uint8_t> password,
                                      std::uint32_t databaseKey);

// The standard's iterations; the non-standard form has none.
inline constexpr std::uint32_t kStandardAesSpins = 50'000;

}  // namespace jet::crypt
