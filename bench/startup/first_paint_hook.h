#pragma once

// Shared by the two probe programs: reports the moment the window is first asked to paint (the
// first paint: everything before it, the bank included, done), measured from a CLOCK_MONOTONIC
// stamp that the bench driver took just before it started the process, and the process's peak
// resident memory so far (VmHWM), then ends the process at once.
// With VARNELO_FIRST_FRAME set it reports, besides, the moment that paint has finished: the
// window and every child drawn (for this window the background picture and the labels' texts,
// with the font system's start-up) and the frame handed to the window system. The driver times
// the two in separate runs, so that a process that goes on drawing cannot change the figures of
// the first paint.
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

class FirstPaintHook : public QObject {
  public:
    FirstPaintHook(QWidget* window, long long startNs) : window_(window), startNs_(startNs) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && paintNs_ == 0) {
            paintNs_ = SinceStart();
            paintPeakKib_ = PeakKib();
            if (std::getenv("VARNELO_FIRST_FRAME") == nullptr) Report();  // ends the process
            // Queued behind the paint in progress: the window and its children are painted and
            // flushed together, in the one event that is being handled now.
            QMetaObject::invokeMethod(
                this, [this] { Report(); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    long long SinceStart() const {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec * 1000000000LL + now.tv_nsec - startNs_;
    }

    void Report() const {
        const long long frameNs = SinceStart();
        const std::string line = "first-paint-ns " + std::to_string(paintNs_) + " first-frame-ns " +
                                 std::to_string(frameNs) + " peak-kib " +
                                 std::to_string(paintPeakKib_) + " frame-peak-kib " +
                                 std::to_string(PeakKib()) + "\n";
        (void)!write(STDOUT_FILENO, line.data(), line.size());
        std::_Exit(0);
    }

    static long PeakKib() {
        FILE* status = std::fopen("/proc/self/status", "r");
        if (status == nullptr) return 0;
        char line[256];
        long kib = 0;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
        }
        std::fclose(status);
        return kib;
    }

    QWidget* window_;
    long long startNs_;
    long long paintNs_ = 0;
    long paintPeakKib_ = 0;
};

inline long long StartStamp(int argc, char** argv) { return argc > 1 ? std::atoll(argv[1]) : 0; }
