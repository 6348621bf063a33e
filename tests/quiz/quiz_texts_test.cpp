#include "quiz/quiz_texts.h"

#include <gtest/gtest.h>

namespace {

// The expected texts spell their punctuation by code point, so a look-alike character (an ASCII
// comma, straight quotes, half-width parentheses) in the program's texts fails here.
TEST(QuizTexts, ProgressLine) {
    EXPECT_EQ(quiz::ProgressLine(3, 120, 57), "第 3 题 / 共 120 题  \uFF08编号: 57\uFF09");
    EXPECT_EQ(quiz::ProgressLine(1, 1, -7), "第 1 题 / 共 1 题  \uFF08编号: -7\uFF09");
    EXPECT_EQ(quiz::ProgressLine(100000, 100000, 2147483647),
              "第 100000 题 / 共 100000 题  \uFF08编号: 2147483647\uFF09");
}

TEST(QuizTexts, AnsweredCounter) {
    EXPECT_EQ(quiz::AnsweredText(0), "已答: 0 题");
    EXPECT_EQ(quiz::AnsweredText(12), "已答: 12 题");
}

TEST(QuizTexts, FixedTextsUseFullWidthPunctuationAndCurlyQuotes) {
    EXPECT_STREQ(quiz::kNoQuestions, "无可用问答题目\uFF01");
    EXPECT_STREQ(quiz::kAnswerHidden, "答案已隐藏\uFF0C点击\u201C查看答案\u201D按钮显示");
    EXPECT_STREQ(quiz::kPrompt, "请思考问题\uFF0C点击\u201C查看答案\u201D可显示答案");
    EXPECT_STREQ(quiz::kEndNotice, "已到最后一题\uFF0C可点击\u201C切换模式\u201D重新开始\uFF01");
    EXPECT_STREQ(quiz::kShowAnswerCaption, "查看答案");
    EXPECT_STREQ(quiz::kHideAnswerCaption, "隐藏答案");
    EXPECT_STREQ(quiz::kHintShown, "答案已显示");
    EXPECT_STREQ(quiz::kHintHidden, "答案已隐藏");
}

}  // namespace
