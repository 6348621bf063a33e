#include "platform/application.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/message_box.h"

namespace platform {

namespace {

QString& StoredTitle() {
    static QString title;
    return title;
}

}  // namespace

void SetApplicationTitle(const QString& title) { StoredTitle() = title; }

QString ApplicationTitle() { return StoredTitle(); }

void SetApplicationName(const QString& name) {
    QCoreApplication::setApplicationName(name);
    QGuiApplication::setDesktopFileName(name);
}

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
    // Qt takes the path from the system (/proc/self/exe on Linux), which names the real file
    // behind any symbolic link the program was started through.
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

void ReportNoDisplay() {
    std::fputs("Varnelo诗词问答：没有可用的图形显示 (no display: set DISPLAY or WAYLAND_DISPLAY)\n",
               stderr);
    std::fflush(stderr);
}

namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
    QByteArray file, function, category;  // the context's strings, kept alive
    int line;
};

QtMessageHandler gPreviousHandler = nullptr;
std::vector<HeldMessage>* gHeldMessages = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt found no window system it could start: it would abort now.
        ReportNoDisplay();
        std::_Exit(1);
    }
    gHeldMessages->push_back(
        {type, text, context.file, context.function, context.category, context.line});
}

}  // namespace

DisplayStartGuard::DisplayStartGuard() {
    gHeldMessages = new std::vector<HeldMessage>();
    gPreviousHandler = qInstallMessageHandler(HoldMessage);
}

DisplayStartGuard::~DisplayStartGuard() {
    qInstallMessageHandler(gPreviousHandler);
    std::vector<HeldMessage>* held = std::exchange(gHeldMessages, nullptr);
    for (HeldMessage& message : *held) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    delete held;
}

namespace {

// Centres the window again once its frame has grown around it, then goes.
class FrameCentring : public QObject {
  public:
    FrameCentring(QWidget* window, const QRect& area) : QObject(window), area_(area) {
        setObjectName(kName);
        window->installEventFilter(this);
    }

    static inline const QString kName = QStringLiteral("platform_frame_centring");

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window != nullptr &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
             event->type() == QEvent::Show) &&
            window->frameGeometry().size() != window->size()) {
            window->removeEventFilter(this);
            Centre(window, area_);
            deleteLater();
        }
        return false;
    }

    static void Centre(QWidget* window, const QRect& area) {
        const QSize outer = window->frameGeometry().size();  // the client size until a frame
        // For a window, move() places the frame's top-left corner.
        window->move(area.left() + (area.width() - outer.width()) / 2,
                     area.top() + (area.height() - outer.height()) / 2);
    }

  private:
    QRect area_;
};

}  // namespace

void CentreWithFrame(QWidget* window, const QRect& area) {
    FrameCentring::Centre(window, area);
    if (window->frameGeometry().size() != window->size()) return;  // the frame is known
    if (window->findChild<QObject*>(FrameCentring::kName, Qt::FindDirectChildrenOnly) == nullptr) {
        new FrameCentring(window, area);
    }
}

}  // namespace platform
