#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace jet::read {

// What page 0 tells the reader, after the obscured region has been undone.
struct DatabaseHeader {
    std::uint32_t databaseKey = 0;  // 0: pages are not encoded
    std::u16string password;        // empty: the file has no password
};

// Checks that `page0` is the header of a Jet 4.0 database and decodes it. Throws jet::Error
// ("不是 Jet 4.0 数据库：…") for anything else.
DatabaseHeader readHeader(std::span<const std::uint8_t> page0);

// A file without a password opens with any password; otherwise the supplied one must match
// exactly. The message never repeats either password.
void checkPassword(const DatabaseHeader& header, const std::u16string& supplied);

}  // namespace jet::read
