#include "engine/utf16_copy.h"

#include <bit>
#include <cstring>

namespace jet {
namespace {

bool isSurrogate(std::uint16_t unit) { return (unit & 0xF800) == 0xD800; }  // D800..DFFF

std::uint16_t unitAt(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool copyOneByOne(const std::uint8_t* from, std::size_t units, char16_t* to) {
    bool found = false;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint16_t unit = unitAt(from + 2 * i);
        to[i] = static_cast<char16_t>(unit);
        found |= isSurrogate(unit);
    }
    return found;
}

#if defined(__GNUC__)
// GCC and Clang: eight units per vector operation. Texts are mostly a few dozen units, so the
// tail is the last eight units again (overlapping what is already copied), not unit by unit.
using EightUnits = std::uint16_t __attribute__((vector_size(16)));

bool copyInBlocks(const std::uint8_t* from, std::size_t units, char16_t* to) {
    EightUnits found{};
    const auto block = [&](std::size_t at) {
        EightUnits v;
        std::memcpy(&v, from + 2 * at, sizeof v);
        std::memcpy(to + at, &v, sizeof v);
        found |= (v & 0xF800) == 0xD800;  // all ones in the lanes that hold a surrogate
    };
    std::size_t i = 0;
    for (; i + 8 <= units; i += 8) block(i);
    if (i < units) block(units - 8);
    std::uint64_t halves[2];
    std::memcpy(halves, &found, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}
constexpr bool kBlocks = std::endian::native == std::endian::little;
#else
bool copyInBlocks(const std::uint8_t* from, std::size_t units, char16_t* to) {
    return copyOneByOne(from, units, to);
}
constexpr bool kBlocks = false;
#endif

}  // namespace

bool copyUnitsFindingSurrogates(const std::uint8_t* from, std::size_t units, char16_t* to) {
    if (kBlocks && units >= 8) return copyInBlocks(from, units, to);
    return copyOneByOne(from, units, to);
}

}  // namespace jet
