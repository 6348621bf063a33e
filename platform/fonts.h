#pragma once

#include <QFont>
#include <QString>

namespace platform {

// Makes "楷体_GB2312" draw in the installed Kai face, with a CJK face behind it so that no
// character of a question draws as an empty box. Safe to call more than once.
void InstallFontSubstitutions();

// A font of the given face and size in points; points become pixels at the screen's resolution
// (at 96 dpi 28 pt is 37 px).
QFont MakeFont(const QString& face, int points, bool bold);

}  // namespace platform
