#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/jet_format.h"

namespace jet {

// Fills page 0: engine name and version, the database key, the masked password and the
// creation date, with the usual part of the header obscured. `password` is at most 20 units.
void encodeHeader(std::span<std::uint8_t, kJet4.pageSize> page, std::u16string_view password,
                  std::uint32_t databaseKey, double creationDate);

}  // namespace jet
