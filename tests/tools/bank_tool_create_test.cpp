// varnelo-bank create: what it accepts, how it reports bad input, and that it writes nothing
// then.

#include <filesystem>
#include <fstream>
#include <optional>

#include "bank/question_bank.h"
#include "engine/jet_database.h"
#include "engine/jet_writer.h"
#include "engine/text/utf8_text.h"
#include "tests/support/temp_database.h"
#include "tests/tools/bank_tool_fixture.h"
#include "varnelo_config.h"

namespace {

namespace fs = std::filesystem;

std::u16string defaultPassword() {
    const std::string utf8 = varnelo::config::kDatabasePassword;
    return std::u16string(utf8.begin(), utf8.end());  // the shipped setting is ASCII
}

jet::Value id(std::int64_t n) { return jet::Value(n); }
jet::Value text(std::u16string s) { return jet::Value(std::move(s)); }

struct GoodInput {
    const char* name;
    std::string input;
    std::vector<std::vector<jet::Value>> rows;
};

class CreateAccepts : public BankToolTest, public testing::WithParamInterface<GoodInput> {};

TEST_P(CreateAccepts, AndTheBankHoldsTheRows) {
    const Result result = run({"create", path("bank.mdb")}, GetParam().input);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const jet::Table table =
        jet::Database::open(path("bank.mdb"), defaultPassword()).readTable(u"questions");
    ASSERT_EQ(table.columns().size(), 3u);
    EXPECT_EQ(table.columns()[0].name, u"ID");
    EXPECT_EQ(table.columns()[0].type, jet::ColumnType::Long);
    EXPECT_EQ(table.columns()[1].name, u"QUESTION");
    EXPECT_EQ(table.columns()[1].type, jet::ColumnType::Memo);
    EXPECT_EQ(table.columns()[2].name, u"ANSWER");
    EXPECT_EQ(table.columns()[2].type, jet::ColumnType::Memo);
    EXPECT_EQ(table.copyRows(), GetParam().rows);
}

const GoodInput kGoodInputs[] = {
    {"csv",
     "ID,QUESTION,ANSWER\n1,床前明月光,疑是地上霜\n2,b,c\n",
     {{id(1), text(u"床前明月光"), text(u"疑是地上霜")}, {id(2), text(u"b"), text(u"c")}}},
    {"bom_and_crlf",
     "\xEF\xBB\xBFID,QUESTION,ANSWER\r\n7,q,a\r\n",
     {{id(7), text(u"q"), text(u"a")}}},
    {"tsv_is_read_with_dumps_escapes_and_no_quoting",
     "ID\tQUESTION\tANSWER\n3\t一，二,三;\t\"x\"\"y\"\n\\N\ta\\\\b\\tc\\nd\\re\t\\N\n4\t\t\r\n",
     {{id(3), text(u"一，二,三;"), text(u"\"x\"\"y\"")},
      {jet::Value{}, text(u"a\\b\tc\nd\re"), jet::Value{}},
      {id(4), text(u""), text(u"")}}},
    {"header_in_any_order_and_case_with_semicolons",
     "answer;Id;QUESTION\n\"a;b\";1;q\n",
     {{id(1), text(u"q"), text(u"a;b")}}},
    {"quoted_newlines_and_delimiters",
     "ID,QUESTION,ANSWER\n1,\"line 1\nline 2\",\"a,b\r\nc\"\n",
     {{id(1), text(u"line 1\nline 2"), text(u"a,b\r\nc")}}},
    {"csv_empty_unquoted_is_null_and_quoted_empty_is_empty_text",
     "ID,QUESTION,ANSWER\n,,\n 5 ,q,\n-3,\"\",a",
     {{jet::Value{}, jet::Value{}, jet::Value{}},
      {id(5), text(u"q"), jet::Value{}},
      {id(-3), text(u""), text(u"a")}}},
    {"blank_lines_skipped_header_any_case",
     "id , Question,answer\n\n1,q,a\n\n\n",
     {{id(1), text(u"q"), text(u"a")}}},
    {"non_bmp_and_feff",
     "ID,QUESTION,ANSWER\n1,\xF0\xA0\x80\x80,\xEF\xBB\xBF"
     "abc\n",
     {{id(1), text(u"\U00020000"), text(u"\uFEFFabc")}}},
    {"header_only", "ID,QUESTION,ANSWER\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Inputs, CreateAccepts, testing::ValuesIn(kGoodInputs),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadInput {
    const char* name;
    std::string input;
    std::vector<std::string> messages;  // one line each, in order, before the summary
};

class CreateRejects : public BankToolTest, public testing::WithParamInterface<BadInput> {};

TEST_P(CreateRejects, WithOneLinePerProblemAndNoFile) {
    const Result result = run({"create", path("bank.mdb")}, GetParam().input);
    EXPECT_EQ(result.exitCode, 1);
    std::istringstream lines(result.err);
    std::string line;
    for (const std::string& expected : GetParam().messages) {
        ASSERT_TRUE(std::getline(lines, line)) << result.err;
        EXPECT_EQ(line, expected);
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line,
              "输入有 " + std::to_string(GetParam().messages.size()) + " 处错误，没有生成题库。");
    EXPECT_TRUE(fs::is_empty(dir_));
}

const BadInput kBadInputs[] = {
    {"empty", "", {"第 1 行：输入是空的：第一行必须是标题行 ID,QUESTION,ANSWER。"}},
    {"no_header",
     "1,q,a\n",
     {"第 1 行：第一行必须是标题行 "
      "ID,QUESTION,ANSWER（列的顺序不限，用逗号、分号或制表符分隔）。"}},
    {"header_with_unknown_missing_and_repeated_columns",
     "ID,Q,id,Answer,\x1B[31mred\n1,q,a\n",
     {"第 1 行：标题行有未知的列“Q”（只能是 ID、QUESTION、ANSWER）。",
      "第 1 行：标题行的列 ID 出现了两次。",
      "第 1 行：标题行有未知的列“\\x1B[31mred”（只能是 ID、QUESTION、ANSWER）。",
      "第 1 行：标题行缺少列 QUESTION。"}},
    {"tsv_unknown_escape",
     "ID\tQUESTION\tANSWER\n1\tC:\\dir\ta\n2\tq\ta\\\n",
     {"第 2 行：QUESTION 中的“\\d”不是可用的转义（TSV 中的反斜杠要写成 \\\\）。",
      "第 3 行：ANSWER 中的“\\”不是可用的转义（TSV 中的反斜杠要写成 \\\\）。"}},
    {"id_quoted_escaped_and_cut",
     "ID,QUESTION,ANSWER\n\x1B]0;x\x07" + std::string(100, '9') + ",q,a\n",
     {"第 2 行：ID“\\x1B]0;x\\x07" + std::string(74, '9') + "…”不是 32 位整数。"}},
    {"id_not_a_number",
     "ID,QUESTION,ANSWER\n1,q,a\nabc,q,a\n",
     {"第 3 行：ID“abc”不是 32 位整数。"}},
    {"id_beyond_32_bits",
     "ID,QUESTION,ANSWER\n2147483648,q,a\n",
     {"第 2 行：ID“2147483648”不是 32 位整数。"}},
    {"field_count",
     "ID,QUESTION,ANSWER\n1,q\n2,q,a,x\n",
     {"第 2 行：应有 3 个字段（ID、QUESTION、ANSWER），实际有 2 个。",
      "第 3 行：应有 3 个字段（ID、QUESTION、ANSWER），实际有 4 个。"}},
    {"unclosed_quote",
     "ID,QUESTION,ANSWER\n1,q,a\n2,\"never\nclosed\n",
     {"第 3 行：引号没有闭合（缺少结尾的 \"）。"}},
    {"text_after_closing_quote",
     "ID,QUESTION,ANSWER\n1,\"q\"x,a\n",
     {"第 2 行：引号结束后、分隔符之前还有多余的字符（字段内的引号要写成 \"\"）。"}},
    {"line_numbers_count_quoted_newlines",
     "ID,QUESTION,ANSWER\n1,\"a\nb\nc\",a\nx,q,a\n",
     {"第 5 行：ID“x”不是 32 位整数。"}},
    {"feff_first_with_zero_low_byte",
     "ID,QUESTION,ANSWER\n1,\xEF\xBB\xBF一,a\n",
     {"第 2 行：QUESTION：文本以 U+FEFF 开头且含有低字节为零的字符（如“一”），Jet 4.0 "
      "无法无损保存。"}},
};

INSTANTIATE_TEST_SUITE_P(Inputs, CreateRejects, testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// An ID create accepts is one the program reads as the same number, and one it refuses is one
// the program would replace by the row number: both go through the one parser. Each text is
// given to create, and stored as a Text ID that the program's loader reads.
struct IdText {
    std::string text;
    std::optional<std::int32_t> number;  // nothing: not an ID
};

TEST_F(BankToolTest, CreateAndTheProgramReadIdTextsAlike) {
    const IdText cases[] = {
        {"7", 7},
        {" +12\t", 12},
        {"007", 7},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"+-5", std::nullopt},
        {"- 5", std::nullopt},
        {"1 2", std::nullopt},
        {"3.0", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},  // full-width digits
        {"\xE3\x80\x80\x35", std::nullopt},          // 5 after an ideographic space
    };
    jet::WriteOptions options;
    options.password = u"pw";
    for (const IdText& c : cases) {
        SCOPED_TRACE("ID text \"" + c.text + "\"");
        fs::remove(dir_ / "created.mdb");
        const Result created = run({"create", path("created.mdb"), "--password", "pw"},
                                   "ID,QUESTION,ANSWER\n" + c.text + ",q,a\n");
        if (c.number) {
            ASSERT_EQ(created.exitCode, 0) << created.err;
            EXPECT_EQ(rowsOf("created.mdb", u"pw")[0][0], jet::Value(std::int64_t{*c.number}));
        } else {
            EXPECT_EQ(created.exitCode, 1);
            EXPECT_NE(created.err.find("不是 32 位整数"), std::string::npos) << created.err;
        }

        fs::remove(dir_ / "text.mdb");
        testsupport::writeDatabase(path("text.mdb"),
                                   {u"questions",
                                    {{u"ID", jet::ColumnType::Text, 40},
                                     {u"QUESTION", jet::ColumnType::Memo},
                                     {u"ANSWER", jet::ColumnType::Memo}},
                                    {{jet::utf16FromUtf8(c.text), text(u"q"), text(u"a")}}},
                                   options);
        bank::QuestionList questions;
        std::int32_t count = 0;
        bool replaced = false;
        bank::BankMessages messages;
        messages.idFallback = [&](std::int32_t, bank::IdFallback) { replaced = true; };
        bank::loadQuestionBankFile(path("text.mdb"), "pw", questions, count, messages);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(replaced, !c.number);
        EXPECT_EQ(questions[0].ID, c.number.value_or(1));
    }
}

TEST_F(BankToolTest, CreateKeepsAnExistingFileUnlessForced) {
    std::ofstream(path("bank.mdb")) << "old";
    const std::string input = "ID,QUESTION,ANSWER\n1,q,a\n";
    const Result refused = run({"create", path("bank.mdb")}, input);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("文件已存在"), std::string::npos) << refused.err;
    EXPECT_EQ(fs::file_size(path("bank.mdb")), 3u);

    const Result forced = run({"create", path("bank.mdb"), "--force"}, input);
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(
        jet::Database::open(path("bank.mdb"), defaultPassword()).readTable(u"questions").rowCount(),
        1u);
}

TEST_F(BankToolTest, CreateProtectsWithTheChosenOrTheDefaultPassword) {
    const std::string input = "ID,QUESTION,ANSWER\n1,q,a\n";
    ASSERT_EQ(run({"create", path("default.mdb")}, input).exitCode, 0);
    ASSERT_EQ(run({"create", path("chosen.mdb"), "--password", "诗词2024"}, input).exitCode, 0);
    ASSERT_EQ(run({"create", path("none.mdb"), "--password="}, input).exitCode, 0);
    std::ofstream(dir_ / "secret.txt", std::ios::binary) << "文件密码\r\nsecond line ignored\n";
    ASSERT_EQ(
        run({"create", path("file.mdb"), "--password-file", path("secret.txt")}, input).exitCode,
        0);
    std::ofstream(path("bom.txt"), std::ios::binary) << "\xEF\xBB\xBF文件密码\n";
    ASSERT_EQ(run({"create", path("bom.mdb"), "--password-file", path("bom.txt")}, input).exitCode,
              0);

    EXPECT_NO_THROW(jet::Database::open(path("default.mdb"), defaultPassword()));
    EXPECT_THROW(jet::Database::open(path("default.mdb"), u"other"), jet::Error);
    EXPECT_NO_THROW(jet::Database::open(path("chosen.mdb"), u"诗词2024"));
    EXPECT_THROW(jet::Database::open(path("chosen.mdb"), defaultPassword()), jet::Error);
    EXPECT_NO_THROW(jet::Database::open(path("none.mdb"), u"anything"));
    EXPECT_NO_THROW(jet::Database::open(path("file.mdb"), u"文件密码"));
    EXPECT_NO_THROW(jet::Database::open(path("bom.mdb"), u"文件密码"));
}

TEST_F(BankToolTest, CreateReportsAnUnwritablePlace) {
    const Result result = run({"create", path("missing/bank.mdb")}, "ID,QUESTION,ANSWER\n1,q,a\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("无法生成题库"), std::string::npos) << result.err;
}

}  // namespace
