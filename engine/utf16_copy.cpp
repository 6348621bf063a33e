#include "engine/utf16_copy.h"

#include <bit>
#include <cstring>

#include "engine/byte_order.h"

namespace jet {
namespace {

bool isSurrogate(std::uint16_t unit) { return (unit & 0xF800) == 0xD800; }  // D800..DFFF

}  // namespace

bool copyUnitsFindingSurrogates(const std::uint8_t* from, std::size_t units, char16_t* to) {
    // Stored texts are little-endian, as this machine's units most likely are: then the copy is
    // the library's, and the check a loop of loads and compares. It halves the time of
    // decoding a text, a tenth of loading a bank (bank_load_probe).
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to, from, 2 * units);
    } else {
        for (std::size_t i = 0; i < units; ++i)
            to[i] = static_cast<char16_t>(loadU16(from + 2 * i));
    }
    bool found = false;
    for (std::size_t i = 0; i < units; ++i) found |= isSurrogate(to[i]);
    return found;
}

}  // namespace jet
