#include "platform/application_object.h"

#include "platform/handler_guard.h"

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnhandledException();
        return false;
    }
}

}  // namespace platform
