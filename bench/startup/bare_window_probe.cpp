// The floor: a bare Qt window of the main window's size, shown the same way.
#include <QApplication>
#include <QWidget>

#include "first_paint_hook.h"

int main(int argc, char* argv[]) {
    const long long start = StartStamp(argc, argv);
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(550, 620);
    FirstPaintHook hook(&window, start);
    window.show();
    return QApplication::exec();
}
