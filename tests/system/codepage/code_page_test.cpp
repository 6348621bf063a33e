// The code pages that bank input files and Access 97 databases use, each with a character that
// only it holds, and the inputs that are not text in them.

#include "system/codepage/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_pages.h"

namespace {

using namespace std::string_literals;

struct Case {
    const char* what;
    unsigned codePage;
    std::string bytes;
    std::string utf8;
};

const Case kCases[] = {
    {"GBK", codepage::kGbk, "\xD6\xD0\xCE\xC4 ab", "中文 ab"},
    {"Western: euro sign and e acute", codepage::kWestern, "\x80\xE9", "€é"},
    {"UTF-16LE with a surrogate pair", codepage::kUtf16Le, "\x00\x4E\x3D\xD8\x02\xDE"s,
     "一\xF0\x9F\x98\x82"},
    {"UTF-16BE", codepage::kUtf16Be, "\x4E\x00\x00\x41"s, "一A"},
    {"UTF-8 passes through", codepage::kUtf8, "诗词", "诗词"},
    {"zero bytes are characters", codepage::kGbk, "a\0b"s, "a\0b"s},
    {"empty", codepage::kGbk, "", ""},
};

void expectConverts(const Case& c) {
    SCOPED_TRACE(c.what);
    const auto utf8 = codepage::toUtf8(c.bytes, c.codePage);
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(*utf8, c.utf8);
}

TEST(CodePageTest, ConvertsEachCodePage) {
    for (const Case& c : kCases) expectConverts(c);
}

TEST(CodePageTest, ConvertsGb18030) {
    if (testsupport::systemLacksGb18030()) GTEST_SKIP() << testsupport::kNoGb18030;
    expectConverts({"GB18030 four-byte form beyond the BMP", codepage::kGb18030, "\x95\x32\x82\x36",
                    "\xF0\xA0\x80\x80"});
    expectConverts({"GB18030 two-byte form", codepage::kGb18030, "\xB4\xBA\xCF\xFE", "春晓"});
    EXPECT_FALSE(codepage::toUtf8("\x95\x32\x82", codepage::kGb18030).has_value())
        << "four-byte form cut off";
}

TEST(CodePageTest, RefusesWhatIsNotTextInTheCodePage) {
    const struct {
        const char* what;
        unsigned codePage;
        std::string bytes;
    } cases[] = {
        {"GBK lead byte cut off at the end", codepage::kGbk, "\xD6\xD0\xCE"},
        {"UTF-8 with a stray continuation byte", codepage::kUtf8, "a\x80z"},
        {"UTF-16 with an odd byte count", codepage::kUtf16Le, "\x41\x00\x42"},
        {"a lone UTF-16 surrogate", codepage::kUtf16Le, "\x3D\xD8\x41\x00"},
        {"a code page nobody has", 4242, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(codepage::toUtf8(c.bytes, c.codePage).has_value());
    }
}

TEST(CodePageTest, ConvertsTextLongerThanOneBuffer) {
    std::string gbk;
    std::string utf8;
    for (int i = 0; i < 10000; ++i) {
        gbk += "\xCA\xAB";  // 诗
        utf8 += "诗";
    }
    EXPECT_EQ(codepage::toUtf8(gbk, codepage::kGbk), utf8);
}

}  // namespace
