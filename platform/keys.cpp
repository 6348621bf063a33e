/*
 * Translates Qt key codes into virtual-key codes: a switch for single keys, then arithmetic for
 * the contiguous ranges, else 0.
 */
#include "platform/keys.h"

#include <Qt>

namespace platform {

std::uint16_t VirtualKeyFromQtKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Space:
            return VK_SPACE_KEY;
        case Qt::Key_Left:
            return VK_LEFT_KEY;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return VK_RIGHT_KEY;
        case Qt::Key_Down:
            return 0x28;
        // The main Enter key and the keypad's share one code.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x0D;
        case Qt::Key_Escape:
            return 0x1B;
        default:
            break;
    }
    // Both numberings run consecutively here: F5 gives 0x70 + 4 = 0x74, equal to VK_F5_KEY.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return static_cast<std::uint16_t>(0x70 + (qtKey - Qt::Key_F1));
    }
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return static_cast<std::uint16_t>(qtKey);  // same codes as ASCII digits and capitals
    }
    return 0;
}

}  // namespace platform
