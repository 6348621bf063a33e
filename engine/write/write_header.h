#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/jet_format.h"

namespace jet {

// Fills page 0: engine name and version, the database key, the masked password and the
// creation date, with the usual part of the header obscured. `version` is Jet 4.0's or an ACE
// one (whose header is Jet 4.0's under another engine name); `password` is at most 20 units.
void encodeHeader(std::span<std::uint8_t, kJet4.pageSize> page, std::uint32_t version,
                  std::u16string_view password, std::uint32_t databaseKey, double creationDate);

}  // namespace jet
