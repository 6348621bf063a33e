#pragma once

// Shared by the two probe programs: reports the moment the window is first asked to paint,
// measured from a CLOCK_MONOTONIC stamp that the bench driver took just before it started the
// process, and the process's peak resident memory so far (VmHWM), then ends the process at once.
#include <unistd.h>

#include <QApplication>
#include <QEvent>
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
        if (watched == window_ && event->type() == QEvent::Paint) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec - startNs_;
            const std::string line = "first-paint-ns " + std::to_string(ns) + " peak-kib " +
                                     std::to_string(PeakKib()) + "\n";
            (void)!write(STDOUT_FILENO, line.data(), line.size());
            std::_Exit(0);
        }
        return false;
    }

  private:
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
};

inline long long StartStamp(int argc, char** argv) { return argc > 1 ? std::atoll(argv[1]) : 0; }
