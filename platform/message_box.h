#pragma once

#include <QString>

namespace platform {

// A plain error box with no owner window: caption, text, the error icon and an OK button.
// Returns when the user has closed it. The text is shown as plain text, so a path or a message
// that looks like markup is shown as it is.
void ShowErrorBox(const QString& caption, const QString& text);

}  // namespace platform
