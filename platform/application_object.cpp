/*
 * Sends event delivery through a catch-all placed around Qt's own dispatch.
 */
#include "platform/application_object.h"

#include "platform/application.h"

namespace platform {

// Qt keeps referring to `argc` and `argv`, so both must outlive this object.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

}  // namespace platform
