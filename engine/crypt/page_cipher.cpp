#include "engine/crypt/page_cipher.h"

#include <string>

#include "engine/crypt/crypt_errors.h"
#include "engine/crypt/encryption_info.h"
#include "engine/crypt/office_keys.h"
#include "engine/crypt/schemes.h"
#include "engine/jet_format.h"
#include "system/byteorder/byte_order.h"

namespace jet::crypt {

namespace {

// Versions 0 (Jet 3) and 1 (Jet 4.0) encrypt with Jet's own RC4; ACE files (2 and later) with
// Office encryption, described in the header from 0x299 on.
constexpr std::uint8_t kFirstOfficeEncryptionVersion = 2;

std::span<const std::uint8_t> encryptionInfo(std::span<const std::uint8_t> header) {
    const std::size_t length = byteorder::loadU16(header.data() + kHeaderEncryptionInfoLength);
    if (length == 0) throwBadEncryptionInfo("不见了：文件头说页面已加密，却没有加密信息");
    if (length > header.size() - kHeaderEncryptionInfo) {
        throwBadEncryptionInfo("的长度 " + std::to_string(length) + " 超出了文件头");
    }
    return header.subspan(kHeaderEncryptionInfo, length);
}

std::unique_ptr<PageCipher> openOfficeCipher(const EncryptionInfo& info,
                                             std::u16string_view password,
                                             std::uint32_t databaseKey) {
    // Office takes no longer password, so a longer one is never the file's.
    if (password.size() > kMaxOfficePasswordLength) throwWrongPassword();
    const Bytes bytes = passwordBytes(password);
    switch (info.scheme) {
        case Scheme::Rc4CryptoApi:
            return openCryptoApiRc4(info.binary, bytes, databaseKey);
        case Scheme::StandardAes:
            return openStandardAes(info.binary, bytes, databaseKey, kStandardAesSpins);
        case Scheme::NonStandardAes:
            return openStandardAes(info.binary, bytes, databaseKey, 0);
        case Scheme::Agile:
            return openAgile(info.agile, bytes, databaseKey);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<PageCipher> openPageCipher(std::span<const std::uint8_t> header,
                                           std::u16string_view password) {
    const std::uint32_t databaseKey = byteorder::loadU32(header.data() + kHeaderDatabaseKey);
    if (databaseKey == 0) return nullptr;
    if (header[kHeaderVersion] < kFirstOfficeEncryptionVersion) return openJetRc4(databaseKey);
    const EncryptionInfo info = readEncryptionInfo(encryptionInfo(header));
    return withCryptoFailures([&] { return openOfficeCipher(info, password, databaseKey); });
}

}  // namespace jet::crypt
