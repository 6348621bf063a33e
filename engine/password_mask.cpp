#include "engine/password_mask.h"

#include <cmath>

namespace jet {

namespace {

// A hostile file may fill the date with NaN or a huge number; converting those to an integer
// would be undefined, so clamp first.
std::uint32_t wholeDays(double date) {
    if (std::isnan(date)) return 0;
    const double clamped = std::fmin(std::fmax(std::trunc(date), -2147483648.0), 2147483647.0);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
}

}  // namespace

void applyPasswordMask(std::span<std::uint8_t> field, double creationDate) {
    const std::uint32_t days = wholeDays(creationDate);
    for (std::size_t i = 0; i < field.size(); ++i) {
        field[i] ^= static_cast<std::uint8_t>(days >> (8 * (i % 4)));
    }
}

}  // namespace jet
