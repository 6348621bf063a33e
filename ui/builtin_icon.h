#pragma once

#include <QIcon>

namespace ui {

// The icon built into the program (the same drawing as the shipped Quillmere.ico), which the
// window keeps when the side file is missing or unusable.
QIcon BuiltInIcon();

}  // namespace ui
