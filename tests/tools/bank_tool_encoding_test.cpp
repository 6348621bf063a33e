// create reads the encodings users' files come in: UTF-8 with or without a byte order mark,
// UTF-16 with one (Excel's "Unicode text"), and GB18030/GBK (Excel's CSV on Chinese Windows).

#include "system/codepage/code_page.h"
#include "tests/support/code_pages.h"
#include "tests/tools/bank_tool_fixture.h"

namespace {

jet::Value id(std::int64_t n) { return jet::Value(n); }
jet::Value text(std::u16string s) { return jet::Value(std::move(s)); }

std::string utf16(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// 你好 世界 一 in GBK (and so in GB18030), and U+20000, which only GB18030 has.
const std::string kNiHao = "\xC4\xE3\xBA\xC3";
const std::string kShiJie = "\xCA\xC0\xBD\xE7";
const std::string kYi = "\xD2\xBB";
const std::string kU20000 = "\x95\x32\x82\x36";

// Rows of plain ASCII, more than one block of the reader.
std::string asciiRows(int from, int count) {
    std::string rows;
    for (int i = from; i < from + count; ++i) rows += std::to_string(i) + ",q,a\n";
    return rows;
}

struct EncodingCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;  // after the bank and the input
    std::vector<jet::Value> firstRow;
    std::string notice;  // standard error
};

const std::string kHeader = "ID,QUESTION,ANSWER\r\n";

const EncodingCase kCases[] = {
    {"utf8", kHeader + "1,你好,世界\r\n", {}, {id(1), text(u"你好"), text(u"世界")}, ""},
    {"utf8_bom",
     "\xEF\xBB\xBF" + kHeader + "1,你好,世界\r\n",
     {},
     {id(1), text(u"你好"), text(u"世界")},
     ""},
    {"utf16le_bom_tab_separated",
     "\xFF\xFE" + utf16(u"ID\tQUESTION\tANSWER\r\n1\t你好\t𠀀一\r\n", false),
     {},
     {id(1), text(u"你好"), text(u"𠀀一")},
     "输入按 UTF-16 LE 编码读取。\n"},
    {"utf16be_bom",
     "\xFE\xFF" + utf16(u"ID,QUESTION,ANSWER\n1,你好,一\n", true),
     {},
     {id(1), text(u"你好"), text(u"一")},
     "输入按 UTF-16 BE 编码读取。\n"},
    {"gbk_detected",
     kHeader + "1," + kNiHao + "," + kShiJie + kYi + "\r\n",
     {},
     {id(1), text(u"你好"), text(u"世界一")},
     "输入按 GB18030 编码读取。\n"},
    {"gb18030_four_byte_character",
     kHeader + "1," + kU20000 + "," + kNiHao + "\r\n",
     {},
     {id(1), text(u"\U00020000"), text(u"你好")},
     "输入按 GB18030 编码读取。\n"},
    {"gbk_after_a_block_of_ascii",
     kHeader + "1," + kNiHao + ",a\n" + asciiRows(2, 100000) + "0," + kShiJie + ",a\n",
     {},
     {id(1), text(u"你好"), text(u"a")},
     "输入按 GB18030 编码读取。\n"},
    {"forced_utf16_without_bom",
     utf16(u"ID,QUESTION,ANSWER\n1,你好,a\n", false),
     {"--encoding", "utf-16"},
     {id(1), text(u"你好"), text(u"a")},
     "输入按 UTF-16 LE 编码读取。\n"},
    {"forced_gb18030_on_bytes_that_are_also_utf8",
     kHeader + "1,\xC4\xA3,a\n",  // U+0123 in UTF-8, 模 in GBK
     {"--encoding=gb18030"},
     {id(1), text(u"模"), text(u"a")},
     "输入按 GB18030 编码读取。\n"},
    {"forced_utf8_drops_the_bom",
     "\xEF\xBB\xBF" + kHeader + "1,\xC4\xA3,a\n",
     {"--encoding=utf-8"},
     {id(1), text(u"\u0123"), text(u"a")},
     ""},
};

class CreateDecodes : public BankToolTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(CreateDecodes, FromStandardInputAndFromAFile) {
    if (GetParam().notice.find("GB18030") != std::string::npos &&
        testsupport::systemLacksGb18030()) {
        GTEST_SKIP() << testsupport::kNoGb18030;
    }
    writeFile("input.txt", GetParam().input);
    for (const bool fromFile : {false, true}) {
        std::vector<std::string> args{"create", path("bank.mdb"),
                                      fromFile ? path("input.txt") : "-", "--force", "--password="};
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        const Result result = run(args, fromFile ? "" : GetParam().input);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, GetParam().notice);
        const auto rows = rowsOf("bank.mdb", u"");
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), GetParam().firstRow);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CreateDecodes, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Text that reads as UTF-8 for more than a block and then is not: the whole input is GB18030,
// read again from the start, also from standard input.
TEST_F(BankToolTest, CreateStartsAgainAsGb18030WhenUtf8FailsLate) {
    if (testsupport::systemLacksGb18030()) GTEST_SKIP() << testsupport::kNoGb18030;
    const std::string looksLikeUtf8 = "\xC2\xA0";  // U+00A0 in UTF-8, a GBK character too
    const std::string input =
        kHeader + "1," + looksLikeUtf8 + ",a\n" + asciiRows(2, 100000) + "0," + kNiHao + ",a\n";
    writeFile("input.csv", input);
    const auto expected = codepage::toUtf8(looksLikeUtf8, codepage::kGb18030);
    ASSERT_TRUE(expected);
    for (const bool fromFile : {false, true}) {
        const Result result = run({"create", path("bank.mdb"), fromFile ? path("input.csv") : "-",
                                   "--force", "--password="},
                                  fromFile ? "" : input);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "输入按 GB18030 编码读取。\n");
        const auto rows = rowsOf("bank.mdb", u"");
        ASSERT_EQ(rows.size(), 100002u);
        EXPECT_NE(rows.front()[1], text(u"\u00A0"));
        const Result dump = run({"dump", path("bank.mdb"), "--password=", "--table=questions"});
        EXPECT_EQ(dump.out.substr(0, dump.out.find('\n', 24) + 1),
                  "ID\tQUESTION\tANSWER\n1\t" + *expected + "\ta\n");
        EXPECT_EQ(rows.back(), (std::vector<jet::Value>{id(0), text(u"你好"), text(u"a")}));
    }
}

struct BadEncoding {
    const char* name;
    std::string input;
    std::vector<std::string> args;
    std::string message;
};

const std::string kNotCreated = "没有生成题库。\n";
const std::string kAskEncoding = "（可以用 --encoding 指定输入的编码）。";

// A file that fails as UTF-8 is read as GB18030; when that fails too, the message names the
// encoding that read further, UTF-8 with the bad byte's place in its line.
const BadEncoding kBadEncodings[] = {
    {"forced_utf8_on_gbk",
     kHeader + "1,q,a\n2," + kNiHao + ",a\n",
     {"--encoding", "utf-8"},
     "第 3 行不是有效的 UTF-8 文本：该行第 3 个字节（0xC4）有误" + kAskEncoding + kNotCreated},
    {"utf8_with_a_damaged_byte",
     "ID,QUESTION,ANSWER\n1,「床前明月光」的下一句是？,疑是地上霜\n2,问\xff题,答\n",
     {},
     "第 3 行不是有效的 UTF-8 文本：该行第 6 个字节（0xFF）有误" + kAskEncoding + kNotCreated},
    {"utf8_damaged_after_a_block_of_text_gb18030_also_reads",
     kHeader + "1,你好,a\n" + asciiRows(2, 100000) + "0,问\xff,a\n",
     {},
     "第 100003 行不是有效的 UTF-8 文本：该行第 6 个字节（0xFF）有误" + kAskEncoding + kNotCreated},
    {"ascii_then_a_byte_neither_encoding_has",
     kHeader + "1,q,a\n2,q\xff,a\n",
     {},
     "第 3 行不是有效的 UTF-8 文本：该行第 4 个字节（0xFF）有误" + kAskEncoding + kNotCreated},
    {"gbk_with_a_truncated_character",
     kHeader + "1," + kNiHao + ",a\n2,\x81\n3,q,a\n",
     {},
     "第 3 行不是有效的 GB18030 文本" + kAskEncoding + kNotCreated},
    {"gbk_damaged_on_the_line_utf8_failed",
     kHeader + "1," + kNiHao + "\xFF,a\n",
     {},
     "第 2 行不是有效的 GB18030 文本" + kAskEncoding + kNotCreated},
    {"odd_utf16",
     "\xFF\xFE" + utf16(u"ID,QUESTION,ANSWER\n1,q,a\n", false) + "x",
     {},
     "第 3 行不是有效的 UTF-16 LE 文本" + kAskEncoding + kNotCreated},
};

class CreateRefusesEncoding : public BankToolTest,
                              public testing::WithParamInterface<BadEncoding> {};

TEST_P(CreateRefusesEncoding, NamingTheLine) {
    if (GetParam().message.find("GB18030") != std::string::npos &&
        testsupport::systemLacksGb18030()) {
        GTEST_SKIP() << testsupport::kNoGb18030;
    }
    writeFile("input.csv", GetParam().input);
    for (const bool fromFile : {false, true}) {
        std::vector<std::string> args{"create", path("bank.mdb"),
                                      fromFile ? path("input.csv") : "-"};
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        const Result result = run(args, fromFile ? "" : GetParam().input);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, GetParam().message);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "bank.mdb"));
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CreateRefusesEncoding, testing::ValuesIn(kBadEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
