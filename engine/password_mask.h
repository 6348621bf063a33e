#pragma once

#include <cstdint>
#include <span>

namespace jet {

// Jet 4.0 keeps the database password masked: each byte XORed with a byte of the creation
// date's whole days (a 32-bit number, little-endian, repeating). XOR undoes itself, so the
// same call masks and unmasks.
void applyPasswordMask(std::span<std::uint8_t> field, double creationDate);

}  // namespace jet
