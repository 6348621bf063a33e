#include "quiz/quiz_texts.h"

namespace quiz {

std::string ProgressLine(std::int32_t position, std::int32_t total, std::int32_t id) {
    return "第 " + std::to_string(position) + " 题 / 共 " + std::to_string(total) +
           " 题  （编号: " + std::to_string(id) + "）";
}

std::string AnsweredText(std::int32_t count) { return "已答: " + std::to_string(count) + " 题"; }

}  // namespace quiz
