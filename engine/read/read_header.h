#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/jet_format.h"

namespace jet::read {

// What page 0 tells the reader, after the obscured region has been undone.
struct DatabaseHeader {
    const Format* format = &kJet4;
    // 0: pages are plain. Otherwise Jet 3 and Jet 4.0 encode them with this RC4 key; an ACE
    // file's pages are encrypted with a key its password gives (Office encryption).
    std::uint32_t databaseKey = 0;
    std::u16string password;  // Jet 3 and Jet 4.0; empty: the file has no password
    unsigned codePage = 0;    // Jet 3: the code page of every text; Jet 4.0: 0
};

// Checks that `page0` is the header of a Jet 3, Jet 4.0 or ACE database of a version this
// program reads, and decodes it. Throws jet::Error ("不是 Access 数据库：…", or for a newer
// version a message that says so) for anything else.
DatabaseHeader readHeader(std::span<const std::uint8_t> page0);

// A file without a password opens with any password; otherwise the supplied one must match
// exactly. The message never repeats either password.
void checkPassword(const DatabaseHeader& header, const std::u16string& supplied);

}  // namespace jet::read
