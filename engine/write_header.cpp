#include "engine/write_header.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/byte_order.h"
#include "engine/rc4.h"

namespace jet {

namespace {
constexpr char kEngineName[] = "Standard Jet DB";  // with its NUL: 16 bytes
// Found at the start of the obscured region in every Access file.
constexpr std::uint8_t kObscuredPrefix[24] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                              0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                              0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
constexpr std::uint16_t kCodePage = 1252;
constexpr std::uint16_t kGeneralSortOrder = 1033;
constexpr std::size_t kSortOrder = 0x6E;
constexpr std::size_t kTrailer = 0x98;
constexpr std::uint8_t kTrailerBytes[8] = {0x54, 0x06, 0x00, 0x00, '4', '.', '0', 0x00};
}  // namespace

void encodeHeader(std::span<std::uint8_t, kJet4.pageSize> page, std::u16string_view password,
                  std::uint32_t databaseKey, double creationDate) {
    assert(password.size() * 2 <= kJet4.headerPasswordLength);
    std::fill(page.begin(), page.end(), 0);
    page[0] = kPageHeader;
    page[1] = 0x01;
    std::memcpy(&page[kHeaderEngineName], kEngineName, sizeof kEngineName);
    storeU32(&page[kHeaderVersion], kJet4.version);
    std::memcpy(&page[kHeaderObscuredStart], kObscuredPrefix, sizeof kObscuredPrefix);
    storeU16(&page[0x3C], kCodePage);
    storeU32(&page[kHeaderDatabaseKey], databaseKey);
    storeU16(&page[kSortOrder], kGeneralSortOrder);
    storeF64(&page[kHeaderCreationDate], creationDate);

    // The password is masked with the whole days of the creation date.
    const double clamped = std::clamp(std::trunc(creationDate), -2147483648.0, 2147483647.0);
    const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
    std::uint8_t* field = &page[kHeaderPassword];
    for (std::size_t i = 0; i < password.size(); ++i) storeU16(field + 2 * i, password[i]);
    for (std::size_t i = 0; i < kJet4.headerPasswordLength; ++i) {
        field[i] ^= static_cast<std::uint8_t>(days >> (8 * (i % 4)));
    }
    std::memcpy(&page[kTrailer], kTrailerBytes, sizeof kTrailerBytes);

    rc4Apply32(kHeaderObscuringKey, page.subspan(kHeaderObscuredStart, kJet4.headerObscuredLength));
}

}  // namespace jet
