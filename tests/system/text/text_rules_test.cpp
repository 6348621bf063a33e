// The shared rules for plain text: the decimal reader with each padding, trimming, and names
// found exactly first, then without ASCII case.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "system/text/ascii_case.h"
#include "system/text/blank.h"
#include "system/text/decimal_integer.h"

namespace {

using text::Padding;

struct Int32Case {
    const char* text;
    Padding padding;
    std::optional<std::int32_t> expected;
};

void PrintTo(const Int32Case& c, std::ostream* out) { *out << "[" << c.text << "]"; }

class ParseInt32 : public testing::TestWithParam<Int32Case> {};

TEST_P(ParseInt32, ReadsTheSameInUtf8AndUtf16) {
    const std::string utf8 = GetParam().text;
    EXPECT_EQ(text::parseInt32(utf8, GetParam().padding), GetParam().expected);
    const std::u16string utf16(utf8.begin(), utf8.end());  // the cases are ASCII
    EXPECT_EQ(text::parseInt32(utf16, GetParam().padding), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInt32,
    testing::Values(
        Int32Case{"42", Padding::None, 42}, Int32Case{"-42", Padding::None, -42},
        Int32Case{"+007", Padding::None, 7}, Int32Case{"2147483647", Padding::None, 2147483647},
        Int32Case{"-2147483648", Padding::None, std::numeric_limits<std::int32_t>::min()},
        Int32Case{"2147483648", Padding::None, std::nullopt},
        Int32Case{"-2147483649", Padding::None, std::nullopt},
        Int32Case{"18446744073709551617", Padding::None, std::nullopt},
        Int32Case{"", Padding::None, std::nullopt}, Int32Case{"-", Padding::None, std::nullopt},
        Int32Case{"--5", Padding::None, std::nullopt},
        Int32Case{"1 2", Padding::SpaceOrTab, std::nullopt},
        Int32Case{"0x10", Padding::None, std::nullopt},
        // Padding: which characters may surround the number.
        Int32Case{" 5", Padding::None, std::nullopt},
        Int32Case{" \t-5\t ", Padding::SpaceOrTab, -5},
        Int32Case{"5\n", Padding::SpaceOrTab, std::nullopt},
        Int32Case{"- 5", Padding::SpaceOrTab, std::nullopt},
        Int32Case{"\r\n\x01 5\x1f", Padding::SpaceOrControl, 5},
        Int32Case{"   ", Padding::SpaceOrControl, std::nullopt}));

TEST(ParseDecimal, WithoutSignTakesTheWholeUnsignedRange) {
    using text::Sign;
    constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(text::parseDecimal(u"4294967295", Padding::None, Sign::NotAllowed, 0, kMax), kMax);
    EXPECT_EQ(text::parseDecimal(u"4294967296", Padding::None, Sign::NotAllowed, 0, kMax),
              std::nullopt);
    EXPECT_EQ(text::parseDecimal(u"+1", Padding::None, Sign::NotAllowed, 0, kMax), std::nullopt);
    EXPECT_EQ(text::parseDecimal(u"-1", Padding::None, Sign::Allowed, 0, kMax), std::nullopt);
}

TEST(ParseDecimal, NoByteOfAMultiByteCharacterIsADigitOrPadding) {
    // Full-width digits and the ideographic space.
    EXPECT_EQ(text::parseInt32("\uFF12\uFF15", Padding::SpaceOrControl), std::nullopt);
    EXPECT_EQ(text::parseInt32("\u300025", Padding::SpaceOrControl), std::nullopt);
    EXPECT_EQ(text::parseInt32(u"\uFF12\uFF15", Padding::SpaceOrControl), std::nullopt);
}

TEST(Trimmed, RemovesOnlyThePaddingAtTheEnds) {
    EXPECT_EQ(text::trimBlanks(std::string_view(" \t\r\na b\n")), "a b");
    EXPECT_EQ(text::trimBlanks(std::u16string_view(u"\u3000a\u3000")), u"\u3000a\u3000");
    EXPECT_EQ(text::trimmed(std::string_view("\x01 x\x7f"), text::isSpaceOrControl), "x\x7f");
    EXPECT_EQ(text::trimBlanks(std::string_view("\xE3\x80\x80")), "\xE3\x80\x80");
}

TEST(NamesEqual, FoldsAsciiCaseOnly) {
    EXPECT_TRUE(text::namesEqual(u"Question", u"qUESTION"));
    EXPECT_TRUE(text::namesEqual("answer", "ANSWER"));
    EXPECT_FALSE(text::namesEqual(u"Ä", u"ä"));
    EXPECT_FALSE(text::namesEqual(u"ID", u"ID "));
    EXPECT_FALSE(text::namesEqual("[", "{"));  // 0x5B and 0x7B differ by the case bit only
}

TEST(FindName, PrefersTheExactNameToOneThatDiffersInCase) {
    const std::vector<std::u16string> names = {u"a", u"Name", u"NAME", u"name"};
    const auto nameOf = [](const std::u16string& n) -> std::u16string_view { return n; };
    EXPECT_EQ(text::findName(names, u"NAME", nameOf), 2u);
    EXPECT_EQ(text::findName(names, u"name", nameOf), 3u);
    EXPECT_EQ(text::findName(names, u"nAmE", nameOf), 1u);
    EXPECT_EQ(text::findName(names, u"A", nameOf), 0u);
    EXPECT_EQ(text::findName(names, u"b", nameOf), std::nullopt);
}

}  // namespace
