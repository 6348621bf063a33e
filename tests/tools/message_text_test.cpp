// Untrusted text in the tool's messages: what reaches the terminal.

#include "tools/varnelo-bank/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Escape {
    const char* name;
    std::string text;
    std::string shown;
};

const Escape kEscapes[] = {
    {"plain", "题库 a.mdb", "题库 a.mdb"},
    {"non_bmp_kept", "\xF0\xA0\x80\x80", "\xF0\xA0\x80\x80"},
    {"controls", "a\x1B[2J\x7F\xC2\x9B\tb", "a\\x1B[2J\\x7F\\x9B\\x09b"},
    {"stray_byte",
     "a\xFF"
     "b",
     "a\\xFFb"},
    {"truncated_before_ascii",
     "\xE4\xB8"
     "A",
     "\\xE4\\xB8A"},
    // The first two bytes of U+FFFD, cut short: every byte is shown as a number.
    {"truncated_replacement",
     "\xEF\xBF"
     "A",
     "\\xEF\\xBFA"},
    {"truncated_at_end", "x\xEF\xBF", "x\\xEF\\xBF"},
    {"overlong", "\xC0\xAF", "\\xC0\\xAF"},
    {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    {"eighty_kept", std::string(80, 'x'), std::string(80, 'x')},
    {"cut_after_eighty", std::string(79, 'x') + "诗词", std::string(79, 'x') + "诗…"},
    {"bad_bytes_count_as_characters", std::string(79, 'x') + "\xFF\xFF",
     std::string(79, 'x') + "\\xFF…"},
};

class EscapeUntrusted : public testing::TestWithParam<Escape> {};

TEST_P(EscapeUntrusted, ShowsOnlyPrintableUtf8) {
    EXPECT_EQ(varnelo::bank_tool::escapeUntrusted(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapeUntrusted, testing::ValuesIn(kEscapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EscapeMessage, EscapesButNeverCuts) {
    const std::string path = std::string(200, 'p') + "\x1B";
    EXPECT_EQ(varnelo::bank_tool::escapeMessage("无法读取数据库文件：" + path + "。"),
              "无法读取数据库文件：" + std::string(200, 'p') + "\\x1B。");
}

}  // namespace
