#pragma once

#include <cstdint>

namespace platform {

// Virtual-key codes of the keys the window handles, as the key handler compares them.
inline constexpr std::uint16_t VK_SPACE_KEY = 0x20;
inline constexpr std::uint16_t VK_LEFT_KEY = 0x25;
inline constexpr std::uint16_t VK_RIGHT_KEY = 0x27;
inline constexpr std::uint16_t VK_F5_KEY = 0x74;

// The virtual-key code of a Qt key (Qt::Key), or 0 for a key without one here.
std::uint16_t VirtualKeyFromQtKey(int qtKey);

}  // namespace platform
