#pragma once

#include <cstdint>
#include <string>

namespace quiz {

// "第 3 题 / 共 120 题  （编号: 57）": 1-based position, length of the order, the record's ID.
std::string ProgressLine(std::int32_t position, std::int32_t total, std::int32_t id);

// "已答: 2 题".
std::string AnsweredText(std::int32_t count);

// The window's fixed texts of a quiz.
inline constexpr const char* kNoQuestions = "无可用问答题目！";
inline constexpr const char* kAnswerHidden = "答案已隐藏，点击“查看答案”按钮显示";
inline constexpr const char* kPrompt = "请思考问题，点击“查看答案”可显示答案";
inline constexpr const char* kShowAnswerCaption = "查看答案";
inline constexpr const char* kHideAnswerCaption = "隐藏答案";
inline constexpr const char* kHintShown = "答案已显示";
inline constexpr const char* kHintHidden = "答案已隐藏";
inline constexpr const char* kEndNotice = "已到最后一题，可点击“切换模式”重新开始！";

}  // namespace quiz
