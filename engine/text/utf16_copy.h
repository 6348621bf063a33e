#pragma once

#include <cstddef>
#include <cstdint>

namespace jet {

// Copies `units` UTF-16 units stored little-endian at `from` into `to` and tells whether any of
// them is a surrogate, in one pass: nearly every text has none, and only a text with one needs
// a second look for a lone half.
bool copyUnitsFindingSurrogates(const std::uint8_t* from, std::size_t units, char16_t* to);

}  // namespace jet
