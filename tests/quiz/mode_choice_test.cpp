#include "quiz/mode_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StartIDCase {
    const char* text;
    std::int32_t expected;
};

class StartIDFromText : public testing::TestWithParam<StartIDCase> {};

TEST_P(StartIDFromText, TrimsConvertsAndFallsBackToOne) {
    EXPECT_EQ(quiz::StartIDFromText(GetParam().text), GetParam().expected)
        << "text: [" << GetParam().text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StartIDFromText,
    testing::Values(
        // Numbers, trimmed of blanks and control characters at both ends.
        StartIDCase{"25", 25}, StartIDCase{" 25 ", 25}, StartIDCase{"\t\r\n25\x01\x1f", 25},
        StartIDCase{"+7", 7}, StartIDCase{"007", 7}, StartIDCase{"1", 1},
        StartIDCase{"2147483647", 2147483647},
        // Below 1.
        StartIDCase{"0", 1}, StartIDCase{"-5", 1}, StartIDCase{"-2147483648", 1},
        StartIDCase{"-0", 1},
        // Not a number, or not a 32-bit one.
        StartIDCase{"", 1}, StartIDCase{"   ", 1}, StartIDCase{"abc", 1}, StartIDCase{"-", 1},
        StartIDCase{"+", 1}, StartIDCase{"1 2", 1}, StartIDCase{"12a", 1}, StartIDCase{"0x10", 1},
        StartIDCase{"--5", 1}, StartIDCase{"2147483648", 1}, StartIDCase{"99999999999", 1},
        StartIDCase{"-2147483649", 1}, StartIDCase{"18446744073709551617", 1},
        // Full-width digits and an ideographic space are characters, not digits or blanks.
        StartIDCase{"\uFF12\uFF15", 1}, StartIDCase{"\u300025", 1}));

TEST(ModeText, OneTextPerMode) {
    EXPECT_EQ(quiz::ModeText(qmSequential, 25), "模式: 顺序答题");
    EXPECT_EQ(quiz::ModeText(qmRandom, 25), "模式: 随机答题");
    EXPECT_EQ(quiz::ModeText(qmFromID, 25), "模式: 从编号25开始");
    EXPECT_EQ(quiz::ModeText(qmFromID, 2147483647), "模式: 从编号2147483647开始");
}

TEST(ModeItems, IndexIsTheModeValue) {
    EXPECT_STREQ(quiz::kModeItems[qmSequential], "顺序答题\uFF08按编号依次显示\uFF09");
    EXPECT_STREQ(quiz::kModeItems[qmRandom], "随机答题\uFF08随机打乱顺序\uFF09");
    EXPECT_STREQ(quiz::kModeItems[qmFromID], "从某编号开始顺序答题");
}

}  // namespace
