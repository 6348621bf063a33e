#pragma once

#include <utility>

namespace platform {

// For use inside a catch block: reports the exception being handled the way the message loop
// does (platform::ReportCurrentException). When the report cannot be shown either, it is
// dropped: there is nothing left to tell the user with.
void ReportUnhandledException() noexcept;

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
        ReportUnhandledException();
    }
}

}  // namespace platform
