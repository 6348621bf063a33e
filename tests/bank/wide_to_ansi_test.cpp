#include "bank/wide_to_ansi.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
    const char* what;
    std::u16string wide;
    std::string narrow;
};

void PrintTo(const Conversion& c, std::ostream* out) { *out << c.what; }

class WideToAnsiTable : public testing::TestWithParam<Conversion> {};

TEST_P(WideToAnsiTable, ConvertsToUtf8) {
    EXPECT_EQ(WideToAnsi(GetParam().wide), GetParam().narrow);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WideToAnsiTable,
    testing::Values(
        Conversion{"Empty", u"", ""}, Conversion{"Ascii", u"Tab\tNewline\n", "Tab\tNewline\n"},
        Conversion{"Chinese", u"床前明月光，疑是地上霜。", "床前明月光，疑是地上霜。"},
        // Characters outside GBK survive: the narrow text is UTF-8.
        Conversion{"OutsideGbk", u"한글 é €", "한글 é €"},
        Conversion{"NonBmp", u"\U00020000\U0002A6D6\U0001F600", "\U00020000\U0002A6D6\U0001F600"},
        // The last and first character of each UTF-8 length, so a miscounted length shows.
        Conversion{"LengthBoundaries",
                   u"\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF\U00010000\U0010FFFF",
                   "\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFF\U00010000\U0010FFFF"},
        Conversion{"ByteOrderMarkFirst", u"\uFEFF一", "\uFEFF一"},
        Conversion{"EmbeddedNull", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        Conversion{"LoneHighSurrogate", std::u16string{u'a', char16_t(0xD840), u'b'}, "a\uFFFDb"},
        Conversion{"LoneLowSurrogate", std::u16string{char16_t(0xDC00), u'x'}, "\uFFFDx"},
        Conversion{"HighAtEnd", std::u16string{u'x', char16_t(0xDBFF)}, "x\uFFFD"},
        Conversion{"ReversedPair", std::u16string{char16_t(0xDC00), char16_t(0xD840)},
                   "\uFFFD\uFFFD"},
        Conversion{"HighThenPair",
                   std::u16string{char16_t(0xD840), char16_t(0xD840), char16_t(0xDC00)},
                   "\uFFFD\U00020000"}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.what); });

}  // namespace
