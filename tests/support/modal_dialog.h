#pragma once

#include <QDialog>
#include <functional>

namespace testsupport {

// Runs `inside` on the modal dialog (a message box is one) that `open` brings up, then closes the
// dialog if `inside` left it open (a failed step does). Fails when no dialog opened.
void WithModalDialog(const std::function<void()>& open,
                     const std::function<void(QDialog&)>& inside);

// Runs `each` on every modal dialog that shows while `open` runs, one after the other, closing
// each that `each` left open. Returns how many there were.
int WithEachModalDialog(const std::function<void()>& open,
                        const std::function<void(QDialog&)>& each);

}  // namespace testsupport
