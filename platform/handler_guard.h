#pragma once

#include <utility>

#include "platform/application.h"

namespace platform {

// Runs one of the program's handlers where Qt's event delivery calls into it. An exception that
// leaves the handler ends here, as at the message loop: it is reported and the program goes on.
// Catching it at the handler matters: Qt's GUI libraries are built without exception support,
// so unwinding through their frames would skip their clean-up and leave their event state
// behind.
template <typename Handler>
void RunHandler(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportCurrentException();
    }
}

}  // namespace platform
