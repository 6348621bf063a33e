// The floor: a bare Qt window of the main window's size, shown the same way, on a heap set up
// as the program sets up its own, so that the ratio measures the bank and the window alone.
#include <QApplication>
#include <QWidget>

#include "first_paint_hook.h"
#include "platform/process/large_page_heap.h"

int main(int argc, char* argv[]) {
    const long long start = StartStamp(argc, argv);
    platform::UseLargePagesForHeap();
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(550, 620);
    FirstPaintHook hook(&window, start);
    window.show();
    return QApplication::exec();
}
