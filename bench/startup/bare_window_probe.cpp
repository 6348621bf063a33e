// The floor: a bare Qt window of the main window's size, shown the same way, so that the ratio
// measures the bank and the window alone.
//   bare_window_probe START_NS [RECORDS]
// With RECORDS, the window also keeps that many question records built in memory from the
// large bank's texts before it is shown: the least a bank of that size adds, with no file read.
#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "bank/question_list.h"
#include "first_paint_hook.h"

int main(int argc, char* argv[]) {
    const long long start = StartStamp(argc, argv);
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(550, 620);
    bank::QuestionList records;
    if (argc > 2) {
        const int count = std::atoi(argv[2]);
        const std::string question = "「床前明月光」的下一句是？请写出全句并说出作者与诗题名称第";
        const std::string answer = "疑是地上霜（李白《静夜思》）";
        records.reserve(static_cast<std::size_t>(count));
        std::string text = question + '0';
        for (int id = 1; id <= count; ++id) {
            text.back() = static_cast<char>('0' + id % 10);
            records.add(id, text, answer);
        }
    }
    FirstPaintHook hook(&window, start);
    window.show();
    return QApplication::exec();
}
