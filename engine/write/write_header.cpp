#include "engine/write/write_header.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/password_mask.h"
#include "engine/rc4.h"
#include "engine/write/write_page_file.h"
#include "system/byteorder/byte_order.h"

namespace jet {

namespace {
// Found at the start of the obscured region in every Access file.
constexpr std::uint8_t kObscuredPrefix[24] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                              0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                              0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
constexpr std::uint16_t kCodePage = 1252;
constexpr std::size_t kTrailer = 0x98;
constexpr std::uint8_t kTrailerBytes[8] = {0x54, 0x06, 0x00, 0x00, '4', '.', '0', 0x00};
}  // namespace

void encodeHeader(std::span<std::uint8_t, kJet4.pageSize> page, std::uint32_t version,
                  std::u16string_view password, std::uint32_t databaseKey, double creationDate) {
    assert(password.size() * 2 <= kJet4.headerPasswordLength);
    const Format* format = formatForVersion(version);
    assert(format != nullptr && format->pageSize == kJet4.pageSize);
    std::fill(page.begin(), page.end(), 0);
    startPage(page.data(), kPageHeader);
    std::memcpy(&page[kHeaderEngineName], *format->engineName, sizeof *format->engineName);
    byteorder::storeU32(&page[kHeaderVersion], version);
    std::memcpy(&page[kHeaderObscuredStart], kObscuredPrefix, sizeof kObscuredPrefix);
    byteorder::storeU16(&page[kHeaderCodePage], kCodePage);
    byteorder::storeU32(&page[kHeaderDatabaseKey], databaseKey);
    byteorder::storeU16(&page[kHeaderDefaultSortOrder], kGeneralSortOrder);
    byteorder::storeF64(&page[kHeaderCreationDate], creationDate);

    const auto field = page.subspan(kHeaderPassword, kJet4.headerPasswordLength);
    for (std::size_t i = 0; i < password.size(); ++i)
        byteorder::storeU16(&field[2 * i], password[i]);
    applyPasswordMask(field, creationDate);
    std::memcpy(&page[kTrailer], kTrailerBytes, sizeof kTrailerBytes);

    rc4Apply32(kHeaderObscuringKey, page.subspan(kHeaderObscuredStart, kJet4.headerObscuredLength));
}

}  // namespace jet
