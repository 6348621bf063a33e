#include "engine/text/utf16_copy.h"

#include "engine/byte_order.h"

namespace jet {
namespace {

bool isSurrogate(std::uint16_t unit) { return (unit & 0xF800) == 0xD800; }  // D800..DFFF

}  // namespace

bool copyUnitsFindingSurrogates(const std::uint8_t* from, std::size_t units, char16_t* to) {
    bool found = false;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint16_t unit = loadU16(from + 2 * i);
        to[i] = static_cast<char16_t>(unit);
        found |= isSurrogate(unit);
    }
    return found;
}

}  // namespace jet
