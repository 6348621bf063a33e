#include "platform/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdlib>
#include <stdexcept>

#include "platform/message_box.h"

namespace platform {

void SetApplicationTitle(const QString& title) {
    QCoreApplication::setApplicationName(title);
    // The window's caption equals the title, so Qt appends nothing to it.
    QGuiApplication::setApplicationDisplayName(title);
}

QString ApplicationTitle() { return QGuiApplication::applicationDisplayName(); }

QString WithFullStop(const QString& message) {
    if (message.isEmpty()) return message;
    // Compare whole code points so that a hanzi beyond the BMP counts as one character.
    const auto points = message.toUcs4();
    return points.back() > U'.' ? message + QLatin1Char('.') : message;
}

void ReportException(const std::exception& error) {
    ShowErrorBox(ApplicationTitle(), WithFullStop(QString::fromUtf8(error.what())));
}

void ReportCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            ReportException(error);
        } catch (...) {
            ReportException(std::runtime_error("程序内部错误"));
        }
    } catch (...) {
        // The report itself failed, most likely for want of memory for the box: there is
        // nothing left to tell the user with.
    }
}

QString ExecutableFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

bool DisplayAvailable() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

}  // namespace platform
