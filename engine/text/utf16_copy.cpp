/*
 * Builds each unit from its two bytes and ORs the surrogate test into one flag, without stopping
 * early; zero units give false.
 */
#include "engine/text/utf16_copy.h"

#include "system/byteorder/byte_order.h"
#include "system/text/utf16_units.h"

namespace jet {

bool copyUnitsFindingSurrogates(const std::uint8_t* from, std::size_t units, char16_t* to) {
    bool found = false;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint16_t unit = byteorder::loadU16(from + 2 * i);
        to[i] = static_cast<char16_t>(unit);
        found |= text::isSurrogate(unit);
    }
    return found;
}

}  // namespace jet
