// varnelo-bank dump and check on banks made by create.

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/jet_writer.h"
#include "engine/text/utf8_text.h"
#include "quiz/text_limits.h"
#include "tests/engine/encrypting_sink.h"
#include "tests/engine/writer_samples.h"
#include "tests/support/temp_database.h"
#include "tests/tools/bank_tool_fixture.h"

namespace {

class DumpAndCheck : public BankToolTest {
  protected:
    // The bank gets the password "pw", which later commands must pass to open it. ASSERT_EQ
    // returns only from this helper, so after a failed create the calling test still goes on.
    void createBank(const std::string& name, const std::string& input) {
        const Result result = run({"create", path(name), "--password", "pw"}, input);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
};

TEST_F(DumpAndCheck, DumpListsTablesThenPrintsOneAsEscapedTsv) {
    // The three rows tell null from empty text: unquoted empty fields (",,空") are stored as null
    // and dumped as \N, while the quoted "" of the last row is empty text and dumped as an empty
    // field.
    createBank("bank.mdb",
               "ID,QUESTION,ANSWER\n"
               "1,\"tab\there, back\\slash\",\"two\r\nlines\"\n"
               ",,空\n"
               "-5,\xF0\x9F\x98\x80,\"\"\n");
    const Result tables = run({"dump", path("bank.mdb"), "--password", "pw"});
    EXPECT_EQ(tables.exitCode, 0) << tables.err;
    EXPECT_EQ(tables.out, "questions\n");

    // The table is stored as "questions", so the capital letter here shows that the name is
    // matched without regard to case. The dump keeps the rows as they were entered (1, null, -5)
    // and does not sort them by ID.
    const Result dump = run({"dump", path("bank.mdb"), "--password", "pw", "--table", "Questions"});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out,
              "ID\tQUESTION\tANSWER\n"
              "1\ttab\\there, back\\\\slash\ttwo\\r\\nlines\n"
              "\\N\t\\N\t空\n"
              "-5\t\xF0\x9F\x98\x80\t\n");
}

// An .accdb of Access 2019: its columns of the types only ACE has and its calculated columns
// dump as values, a calculated column of unknown value type as empty fields with one note; check
// reads its questions.
TEST_F(DumpAndCheck, AccdbColumnsDumpAsValues) {
    jet::NewTable table = writer_samples::aceColumnTypes();
    testsupport::writeDatabase(dir_ / "bank.accdb", table, writer_samples::aceOptions(6));
    const Result dump = run({"dump", path("bank.accdb"), "--table", "questions"});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
    const std::string longText = jet::utf8FromUtf16(writer_samples::cjk(3000));
    // Rows 1 and 2 hold the largest and smallest 64-bit integers in Big. In row 2 Title is empty
    // text, hence two tabs in a row, while in row 3 it is null and prints as \N.
    EXPECT_EQ(
        dump.out,
        "ID\tQUESTION\tANSWER\tBig\tStamp\tFiles\tTitle\tBoth\tPay\tRich\tShare\tLength\t"
        "Half\tDay\n"
        "1\t床前明月光\t疑是地上霜\t9223372036854775807\t2021-06-14 12:45:00.0000000\t1\t静夜思\t" +
            longText +
            "\t-12345.6789\t1\t50.325000\t5\t0.5\t2023-03-15 18:00:00\n"
            "2\t一去二三里\t烟村四五家\t-9223372036854775808\t0001-01-01 00:00:00.0000000\t0\t\t"
            "短\t0.0000\t0\t-0.0000000147573952585381445633\t-1\t-2.25\t1899-12-29 "
            "06:00:00\n"
            "3\t问\t答\t\\N\t9999-12-31 "
            "23:59:59.9999999\t2147483647\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t"
            "\\N\t\\N\n");
    const Result check = run({"check", path("bank.accdb")});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.out, "没有发现问题，共 3 道题。\n");

    // The indexes follow the column order of the header expected above, counted from 0: ID is 0,
    // Pay 8 and Rich 9. A change to the sample's columns has to be followed here.
    table.columns[8].calculated->typeRecorded = false;  // Pay
    table.columns[9].calculated->typeRecorded = false;  // Rich
    testsupport::writeDatabase(dir_ / "unknown.accdb", table, writer_samples::aceOptions(6));
    for (const char* format : {"tsv", "csv"}) {
        const Result unknown =
            run({"dump", path("unknown.accdb"), "--table", "questions", "--format", format});
        EXPECT_EQ(unknown.exitCode, 0) << unknown.err;
        // The table has three rows, yet each column is noted once. The notes go to standard error,
        // so the dumped data stays free of them, and the exit code is still 0.
        EXPECT_EQ(unknown.err,
                  "注意：“Pay”是计算列，它的值的类型读不出来，导出为空字段。\n"
                  "注意：“Rich”是计算列，它的值的类型读不出来，导出为空字段。\n");
        std::istringstream lines(unknown.out);
        std::string line;
        std::getline(lines, line);
        // The header was taken off by the getline before the loop, because it has no empty fields
        // to find.
        while (std::getline(lines, line)) {
            // Pay and Rich are neighbours, so two empty fields leave three separators together:
            // row 2 reads "短", three tabs, then the value of Share.
            EXPECT_NE(line.find(std::string(format) == "tsv" ? "\t\t\t" : ",,,"), std::string::npos)
                << line;
        }
    }
}

struct OpenFailure {
    const char* name;
    std::vector<std::string> args;  // after the command and file
    // When set, these bytes are written to other.mdb and that file is opened in place of the bank.
    std::string fileContents;       // empty: use the bank
    std::string messagePart;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class DumpFailures : public DumpAndCheck, public testing::WithParamInterface<OpenFailure> {};

TEST_P(DumpFailures, ExitWithCodeOneAndSayWhy) {
    createBank("bank.mdb", "ID,QUESTION,ANSWER\n1,q,a\n");
    std::string file = path("bank.mdb");
    if (!GetParam().fileContents.empty()) {
        file = path("other.mdb");
        std::ofstream(file, std::ios::binary) << GetParam().fileContents;
    }
    std::vector<std::string> args{"dump", file};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const Result dump = run(args);
    EXPECT_EQ(dump.exitCode, 1);
    // A failed dump must print nothing to standard output, so that a redirected result is never
    // taken for a table.
    EXPECT_EQ(dump.out, "");
    EXPECT_NE(dump.err.find(GetParam().messagePart), std::string::npos) << dump.err;
    // One line break means one line of error: the reason is given once, with no further lines
    // around it.
    EXPECT_EQ(std::count(dump.err.begin(), dump.err.end(), '\n'), 1) << dump.err;

    // check reports the same as a problem the program would meet.
    args[0] = "check";
    const Result check = run(args);
    EXPECT_EQ(check.exitCode, 1);
    // dump puts the reason on standard error, but for check the same failure is its finding, so it
    // belongs to the report on standard output. Both end with 1.
    EXPECT_EQ(check.err, "");
    EXPECT_TRUE(check.out.starts_with("程序无法读取题库：")) << check.out;
    EXPECT_NE(check.out.find(GetParam().messagePart), std::string::npos) << check.out;
    EXPECT_TRUE(
        check.out.ends_with("（程序会显示这个错误，不开始问答）。\n共发现 1 个问题（0 道题）。\n"))
        << check.out;
}

// The bank's password is "pw". "PW" shows that case counts, and the case without arguments shows
// that leaving the option out does not open the bank either.
const OpenFailure kOpenFailures[] = {
    {"wrong_password", {"--password", "PW"}, "", "不是有效的密码"},
    {"default_password_is_not_the_banks", {}, "", "不是有效的密码"},
    {"not_a_database", {}, std::string(5000, 'x'), "不是 Access 数据库"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DumpFailures, testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DumpAndCheck, MissingFileAndMissingTable) {
    const Result missing = run({"dump", path("nowhere.mdb")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("无法打开"), std::string::npos);

    createBank("bank.mdb", "ID,QUESTION,ANSWER\n1,q,a\n");
    const Result noTable = run({"dump", path("bank.mdb"), "--password", "pw", "--table", "nope"});
    EXPECT_EQ(noTable.exitCode, 1);
    // The table is looked up before any output, so not even a header line appears.
    EXPECT_EQ(noTable.out, "");
    EXPECT_NE(noTable.err.find("nope"), std::string::npos) << noTable.err;
}

TEST_F(DumpAndCheck, CheckReportsEveryProblemOnItsOwnLine) {
    // One character over each limit, and each limit exactly (characters outside the BMP count
    // once).
    constexpr std::size_t kQuestion = quiz::kMaxQuestionCharacters;
    constexpr std::size_t kAnswer = quiz::kMaxAnswerCharacters;
    std::string qOver, qAtLimitNonBmp, aOver, aAtLimit;
    // The loops with <= build one character more than the limit, those with < exactly the limit.
    for (std::size_t i = 0; i <= kQuestion; ++i) qOver += "问";
    // Each of these characters takes four bytes in UTF-8 and two units in UTF-16. A check that
    // counted bytes or units would wrongly report row 9.
    for (std::size_t i = 0; i < kQuestion; ++i) qAtLimitNonBmp += "\xF0\xA0\x80\x80";
    for (std::size_t i = 0; i <= kAnswer; ++i) aOver += "答";
    for (std::size_t i = 0; i < kAnswer; ++i) aAtLimit += "答";
    // The answer of row 7 is two spaces and a line break, which check has to treat as empty.
    createBank("bank.mdb",
               "ID,QUESTION,ANSWER\n"
               "1,ok,ok\n"
               ",null id,a\n"
               "0,zero,a\n"
               "-4,negative,a\n"
               "1,duplicate,a\n"
               "6,,a\n"
               "7,q,\"  \n\"\n"
               "8," +
                   qOver + "," + aOver +
                   "\n"
                   "9," +
                   qAtLimitNonBmp + "," + aAtLimit + "\n");
    const Result result = run({"check", path("bank.mdb"), "--password", "pw"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "");
    // Rows in the program's order: null, -4, 0, 1, 1, 6, ...; the null row becomes ID 1 and the
    // 0 row ID 3, so two rows repeat ID 1.
    EXPECT_EQ(result.out,
              "第 1 行（ID 1）：ID 为空（程序会改用行号）。\n"
              "第 2 行（ID -4）：ID 为负数。\n"
              "第 3 行（ID 3）：ID 为 0（程序会改用行号）。\n"
              "第 4 行（ID 1）：ID 与第 1 行重复。\n"
              "第 5 行（ID 1）：ID 与第 1 行重复。\n"
              "第 6 行（ID 6）：问题为空。\n"
              "第 7 行（ID 7）：答案为空。\n"
              "第 8 行（ID 8）：问题有 " +
                  std::to_string(kQuestion + 1) + " 个字符，超过窗口能完整显示的 " +
                  std::to_string(kQuestion) +
                  " 个。\n"
                  "第 8 行（ID 8）：答案有 " +
                  std::to_string(kAnswer + 1) + " 个字符，超过窗口能完整显示的 " +
                  std::to_string(kAnswer) +
                  " 个。\n"
                  "共发现 9 个问题（9 道题）。\n");
}

TEST_F(DumpAndCheck, CheckReportsControlCharactersButNotTabsAndLineBreaks) {
    // The doubled backslashes reach create as TSV escapes, so row 1 is stored with a real tab and
    // line break. The bytes C2 9B are UTF-8 for U+009B, reported as the character \x9B and not as
    // two bytes. The space before C1 is needed: without it the compiler would read those
    // characters as part of the hex escape.
    createBank("bank.mdb",
               "ID\tQUESTION\tANSWER\n"
               "1\ttab\\tand\\r\\nbreaks\tfine\n"
               "2\t\x1B[2Jclear\ta\x7F\n"
               "3\tq\t\xC2\x9B C1\n");
    const Result result = run({"check", path("bank.mdb"), "--password", "pw"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "第 2 行（ID 2）：问题含有控制字符 \\x1B（制表符、换行、回车以外）。\n"
              "第 2 行（ID 2）：答案含有控制字符 \\x7F（制表符、换行、回车以外）。\n"
              "第 3 行（ID 3）：答案含有控制字符 \\x9B（制表符、换行、回车以外）。\n"
              "共发现 3 个问题（3 道题）。\n");
}

TEST_F(DumpAndCheck, CheckPassesAGoodBank) {
    // The IDs are out of order and 2 is missing; neither counts as a problem.
    createBank("bank.mdb", "ID,QUESTION,ANSWER\n3,床前明月光，下一句？,疑是地上霜\n1,q,a\n");
    const Result result = run({"check", path("bank.mdb"), "--password", "pw"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "没有发现问题，共 2 道题。\n");
}

// Banks the program cannot use as they are, made directly with the engine's writer: check
// reports what the program's own loader meets.
struct StumbleCase {
    // Shown only through SCOPED_TRACE, so it may hold spaces and punctuation, unlike the names
    // that become part of a test's name.
    const char* name;
    jet::NewTable table;
    std::string expected;
};

jet::Value text(const char16_t* value) { return std::u16string(value); }

TEST_F(DumpAndCheck, CheckReportsWhatTheLoaderMeets) {
    using Column = decltype(jet::NewTable::columns)::value_type;
    // A text ID column can hold what a numeric one cannot, such as "twelve" or " +12 ".
    const Column textId{u"ID", jet::ColumnType::Text, 10};
    const Column question{u"QUESTION", jet::ColumnType::Memo};
    const Column answer{u"ANSWER", jet::ColumnType::Memo};
    const std::string failed =
        "（程序会显示这个错误，不开始问答）。\n共发现 1 个问题（0 道题）。\n";
    // The two cases without ANSWER differ only in their rows: the missing field is met when a row
    // is read, so with no rows the bank is merely reported as empty. In the last case " +12 "
    // counts as 12 and is not reported, while "twelve" is no number and takes its position, 5.
    const StumbleCase cases[] = {
        {"no ID column: ORDER BY ID fails",
         {u"questions", {question, answer}, {{text(u"q"), text(u"a")}}},
         "程序无法读取题库：ORDER BY 中的列“ID”不在表“questions”中" + failed},
        {"no ANSWER column: the first row fails",
         {u"questions", {textId, question}, {{text(u"1"), text(u"q")}}},
         "程序无法读取题库：查询结果中没有字段“ANSWER”" + failed},
        {"no ANSWER column and no rows: nothing fails",
         {u"questions", {textId, question}, {}},
         "questions 表中没有题目（程序会提示题库为空）。\n共发现 1 个问题（0 道题）。\n"},
        {"no table questions",
         {u"answers", {textId, question, answer}, {{text(u"1"), text(u"q"), text(u"a")}}},
         "程序无法读取题库：找不到表 questions" + failed},
        // Text IDs sort as text: null, " +12 ", "0", "3", "twelve". The null row and the 0 row
        // take their positions 1 and 3, so the "3" row repeats an ID the program uses.
        {"IDs the program replaces by the row number",
         {u"questions",
          {textId, question, answer},
          {{text(u"twelve"), text(u"q"), text(u"a")},
           {text(u"3"), text(u"q"), text(u"a")},
           {text(u" +12 "), text(u"q"), text(u"a")},
           {jet::Value(), text(u"q"), text(u"a")},
           {text(u"0"), text(u"q"), text(u"a")}}},
         "第 1 行（ID 1）：ID 为空（程序会改用行号）。\n"
         "第 3 行（ID 3）：ID 为 0（程序会改用行号）。\n"
         "第 4 行（ID 3）：ID 与第 3 行重复。\n"
         "第 5 行（ID 5）：ID 不是 32 位整数（程序会改用行号）。\n"
         "共发现 4 个问题（5 道题）。\n"},
    };
    jet::WriteOptions options;
    options.password = u"pw";
    for (const StumbleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one file name, so the bank of the case before is cleared first. In the
        // first round there is no file, which remove accepts without an error.
        std::filesystem::remove(dir_ / "odd.mdb");
        testsupport::writeDatabase(path("odd.mdb"), c.table, options);
        const Result result = run({"check", path("odd.mdb"), "--password", "pw"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, c.expected);
    }
}

// A teacher's Access 2010 bank, encrypted with a password of Office's longest: dump and check
// take it from a password file and read the bank; a wrong one is refused.
TEST_F(DumpAndCheck, EncryptedAccdbOpensWithAPasswordOfOfficesLongest) {
    jettest::Encryption encryption;
    encryption.password = std::u16string(jet::kMaxOfficePasswordLength, u'诗');
    // The count is stored for this test's own encryption, so a low value only makes opening the
    // bank faster.
    encryption.spinCount = 1000;  // the key derivation's cost is not what this test is about
    const jet::NewTable table = writer_samples::manyRows(3);
    // The database is built unencrypted in memory and encrypted as a whole image, so only the
    // encrypted form reaches the disk.
    testsupport::writeBytes(
        dir_ / "bank.accdb",
        jettest::encryptImage(jet::buildDatabase(table, writer_samples::aceOptions(3)),
                              encryption));
    // The line break ends the password's line and is not part of the password; if it were kept,
    // the bank would not open.
    std::ofstream(dir_ / "password.txt") << jet::utf8FromUtf16(encryption.password) << '\n';
    // This is the right character but only once, so a password that merely begins like the real
    // one must be refused.
    std::ofstream(dir_ / "wrong.txt") << "诗\n";

    const Result tables =
        run({"dump", path("bank.accdb"), "--password-file", path("password.txt")});
    EXPECT_EQ(tables.exitCode, 0) << tables.err;
    EXPECT_EQ(tables.out, "questions\n");
    const Result check =
        run({"check", path("bank.accdb"), "--password-file", path("password.txt")});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.out, "没有发现问题，共 3 道题。\n");
    const Result wrong = run({"dump", path("bank.accdb"), "--password-file", path("wrong.txt")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, "无法打开 " + path("bank.accdb") + "：不是有效的密码。\n");
}

TEST_F(DumpAndCheck, CheckReportsAnEmptyBankAndAMissingFile) {
    // A header without rows is valid input for create, which succeeds; it is check that counts the
    // empty bank as a problem and ends with 1.
    createBank("empty.mdb", "ID,QUESTION,ANSWER\n");
    const Result empty = run({"check", path("empty.mdb"), "--password", "pw"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.out,
              "questions 表中没有题目（程序会提示题库为空）。\n共发现 1 个问题（0 道题）。\n");

    const Result missing = run({"check", path("nowhere.mdb")});
    EXPECT_EQ(missing.exitCode, 1);
    // A missing file is also a finding of the report, so standard error stays empty, unlike with
    // dump.
    EXPECT_EQ(missing.err, "");
    EXPECT_EQ(missing.out,
              "找不到数据库文件：" + path("nowhere.mdb") +
                  "（程序会显示这个提示，没有题目可答）。\n共发现 1 个问题（0 道题）。\n");
}

}  // namespace
