#include "engine/read_header.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/byte_order.h"
#include "engine/jet_error.h"
#include "engine/jet_layout.h"
#include "engine/rc4.h"
#include "engine/read_errors.h"

namespace jet::read {

namespace {

using namespace layout;

constexpr char kJetEngine[] = "Standard Jet DB";  // 15 characters and a NUL
constexpr char kAceEngine[] = "Standard ACE DB";

bool engineNameIs(std::span<const std::uint8_t> page0, const char (&name)[16]) {
    return std::memcmp(page0.data() + kHeaderEngineName, name, sizeof name) == 0;
}

// The password mask comes from the creation date, which a hostile file may fill with NaN or a
// huge number; converting those to an integer would be undefined, so clamp first.
std::uint32_t passwordMask(double creationDate) {
    if (std::isnan(creationDate)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    const double clamped = creationDate < lo ? lo : (creationDate > hi ? hi : creationDate);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(clamped)));
}

}  // namespace

DatabaseHeader readHeader(std::span<const std::uint8_t> page0) {
    if (page0[0] == kPageHeader && engineNameIs(page0, kAceEngine)) {
        throwNotJet4("这是 Access 2007 或更新版本的 ACCDB 文件");
    }
    if (page0[0] != kPageHeader || !engineNameIs(page0, kJetEngine)) {
        throwNotJet4("文件头不是 Access 数据库的文件头");
    }
    const std::uint32_t version = loadU32(page0.data() + kHeaderVersion);
    if (version == 0) throwNotJet4("这是 Jet 3（Access 97）格式的文件");
    if (version != kVersionJet4) {
        throwNotJet4("未知的格式版本号 " + std::to_string(version));
    }

    std::array<std::uint8_t, kHeaderObscuredLength> region;
    std::memcpy(region.data(), page0.data() + kHeaderObscuredStart, region.size());
    rc4Apply32(kHeaderObscuringKey, region);
    const auto at = [&](std::size_t offset) {
        return region.data() + (offset - kHeaderObscuredStart);
    };

    DatabaseHeader header;
    header.databaseKey = loadU32(at(kHeaderDatabaseKey));

    const std::uint32_t mask = passwordMask(loadF64(at(kHeaderCreationDate)));
    const std::uint8_t* stored = at(kHeaderPassword);
    for (std::size_t i = 0; i + 1 < kHeaderPasswordLength; i += 2) {
        const auto lo = static_cast<std::uint8_t>(stored[i] ^ (mask >> (8 * (i % 4))));
        const auto hi = static_cast<std::uint8_t>(stored[i + 1] ^ (mask >> (8 * ((i + 1) % 4))));
        const auto unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == 0) break;
        header.password += unit;
    }
    return header;
}

void checkPassword(const DatabaseHeader& header, const std::u16string& supplied) {
    if (!header.password.empty() && header.password != supplied) {
        throw Error("不是有效的密码。");
    }
}

}  // namespace jet::read
