#pragma once

#include <QDialog>
#include <functional>

namespace testsupport {

// Runs `inside` on the modal dialog (a message box is one) that `open` brings up, then closes the
// dialog if `inside` left it open (a failed step does). Fails when no dialog opened.
void WithModalDialog(const std::function<void()>& open,
                     const std::function<void(QDialog&)>& inside);

}  // namespace testsupport
