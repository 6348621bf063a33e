#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/jet_format.h"

namespace jet::read {

// What page 0 tells the reader, after the obscured region has been undone.
struct DatabaseHeader {
    const Format* format = &kJet4;
    std::u16string password;  // Jet 3 and Jet 4.0; empty: the file has no password
    unsigned codePage = 0;    // Jet 3: the code page of every text; Jet 4.0: 0
};

// Page 0 with the region the header obscures (H2) undone: what its fields are read from.
std::vector<std::uint8_t> plainHeaderPage(std::span<const std::uint8_t> page0,
                                          const Format& format);

// Checks that `page0` is the header of a Jet 3, Jet 4.0 or ACE database of a version this
// program reads, and decodes it. Throws jet::Error ("不是 Access 数据库：…", or for a newer
// version a message that says so) for anything else. Whether its pages are encoded or
// encrypted is the page cipher's to read (engine/crypt).
DatabaseHeader readHeader(std::span<const std::uint8_t> page0);

// A file without a password opens with any password; otherwise the supplied one must match
// exactly. The message never repeats either password.
void checkPassword(const DatabaseHeader& header, const std::u16string& supplied);

}  // namespace jet::read
