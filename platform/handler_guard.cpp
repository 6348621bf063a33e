#include "platform/handler_guard.h"

#include "platform/application.h"

namespace platform {

void ReportUnhandledException() noexcept {
    try {
        ReportCurrentException();
    } catch (...) {
        // Most likely the memory for the box itself ran out.
    }
}

}  // namespace platform
