// dump -> create -> dump gives back the same bank, byte for byte, in both formats, for banks
// holding what users' texts hold.

#include <cstdint>
#include <limits>

#include "engine/jet_writer.h"
#include "tests/support/temp_database.h"
#include "tests/tools/bank_tool_fixture.h"

namespace {

using Row = std::vector<jet::Value>;

jet::Value id(std::int64_t n) { return jet::Value(n); }
jet::Value text(std::u16string s) { return jet::Value(std::move(s)); }
// A default-constructed value is null, which must stay distinct from text(u"") through both
// formats.
const jet::Value null{};

// The pattern holds a line break, a backslash, a tab and a quote, so escaping is exercised over
// the whole length. It has 17 units: after 3530 rounds the text has 60010, and resize cuts the
// last 10. The pattern has no surrogate pairs, so the cut cannot split a character.
std::u16string longAnswer() {
    std::u16string answer;
    while (answer.size() < 60000) answer += u"床前明月光，疑是地上霜。\n一\\\t\"";
    answer.resize(60000);
    return answer;
}

struct TrickyBank {
    const char* name;
    std::vector<Row> rows;
};

// Several texts imitate the formats' own syntax: the text \N must not come back as null, nor a
// question that looks like a header be taken for one. In zero_low_bytes, characters such as U+4E00
// and U+0100 have a low byte of 00 in UTF-16.
const TrickyBank kBanks[] = {
    {"nulls_in_every_column",
     {{null, null, null}, {id(1), null, text(u"a")}, {null, text(u"q"), null}}},
    {"empty_texts", {{id(1), text(u""), text(u"")}, {id(2), text(u""), null}}},
    {"line_breaks",
     {{id(1), text(u"a\nb"), text(u"\r\n")},
      {id(2), text(u"x\r"), text(u"\nstart and end\n")},
      {id(3), text(u"crlf\r\ninside"), text(u"\r")}}},
    {"backslashes",
     {{id(1), text(u"a\\"), text(u"\\")},
      {id(2), text(u"\\N"), text(u"\\\\N")},
      {id(3), text(u"\\n literally"), text(u"C:\\dir\\")}}},
    {"tabs_quotes_commas_semicolons",
     {{id(1), text(u"\t"), text(u"\"")},
      {id(2), text(u"\"\""), text(u"a,b;c")},
      {id(3), text(u"\"start"), text(u"end\"")},
      {id(4), text(u"\t\"a\",\"b\"\t"), text(u";")}}},
    {"beyond_the_bmp", {{id(1), text(u"\U00020000\U0001F600"), text(u"𠀀字𪚥")}}},
    {"zero_low_bytes", {{id(1), text(u"一丁"), text(u"\u0100\u4E00a\u3000")}}},
    {"byte_order_mark_and_controls", {{id(1), text(u"\uFEFFabc"), text(u"\x01\x1B[0m\x7F")}}},
    {"blanks_and_look_alikes",
     {{id(1), text(u" q "), text(u"ID,QUESTION,ANSWER")}, {id(2), text(u" "), text(u"\\N")}}},
    {"extreme_ids",
     {{id(std::numeric_limits<std::int32_t>::min()), text(u"min"), text(u"a")},
      {id(std::numeric_limits<std::int32_t>::max()), text(u"max"), text(u"a")},
      {id(0), text(u"zero"), text(u"a")},
      {id(-1), text(u"minus one"), text(u"a")}}},
    {"sixty_thousand_character_answer", {{id(1), text(u"长"), text(longAnswer())}}},
};

struct Case {
    TrickyBank bank;
    std::string format;
};

class RoundTrip : public BankToolTest, public testing::WithParamInterface<Case> {
  protected:
    std::string dumpOf(const std::string& bank) {
        // EXPECT is used because ASSERT cannot return from a function that yields a value.
        const Result result = run({"dump", path(bank), "--password=pw", "--table", "questions",
                                   "--format", GetParam().format});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }
};

TEST_P(RoundTrip, DumpCreateDumpKeepsEveryValue) {
    jet::NewTable table{u"questions",
                        {{u"ID", jet::ColumnType::Long},
                         {u"QUESTION", jet::ColumnType::Memo},
                         {u"ANSWER", jet::ColumnType::Memo}},
                        GetParam().bank.rows};
    jet::WriteOptions options;
    options.password = u"pw";
    // The original comes straight from the engine's writer, so its values have not passed through
    // create's parser before the comparison.
    testsupport::writeDatabase(path("original.mdb"), table, options);

    const std::string first = dumpOf("original.mdb");
    writeFile("first." + GetParam().format, first);
    // No format is passed to create, which has to read both the TSV and the CSV dump without being
    // told.
    const Result created =
        run({"create", path("copy.mdb"), path("first." + GetParam().format), "--password=pw"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.err, "");
    // The stored values are compared as well as the dumps: if dump lost something, both dumps
    // could still be equal.
    EXPECT_EQ(rowsOf("copy.mdb", u"pw"), table.rows);
    EXPECT_EQ(dumpOf("copy.mdb"), first);
}

// Pairs each bank with both formats: 11 banks give 22 cases.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const TrickyBank& bank : kBanks) {
        for (const char* format : {"tsv", "csv"}) cases.push_back({bank, format});
    }
    return cases;
}

// The format is part of the name because each bank occurs twice, as in line_breaks_tsv and
// line_breaks_csv.
INSTANTIATE_TEST_SUITE_P(Banks, RoundTrip, testing::ValuesIn(allCases()), [](const auto& info) {
    return std::string(info.param.bank.name) + "_" + info.param.format;
});

TEST_F(BankToolTest, CsvDumpFollowsRfc4180) {
    jet::WriteOptions options;
    options.password = u"pw";
    testsupport::writeDatabase(
        path("bank.mdb"),
        {u"questions",
         {{u"ID", jet::ColumnType::Long},
          {u"QUESTION", jet::ColumnType::Memo},
          {u"ANSWER", jet::ColumnType::Memo}},
         {{id(1), text(u"say \"hi\", then\nleave"), text(u"")}, {null, null, text(u"\\")}}},
        options);
    const Result result =
        run({"dump", path("bank.mdb"), "--password=pw", "--table=questions", "--format=csv"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Text is quoted and its quotes are doubled, while numbers stand bare. Empty text is "" and
    // null is nothing at all, which keeps the two apart. Records end in CR LF, but the line break
    // inside the text stays a plain LF, and the backslash is not escaped as it is in TSV.
    EXPECT_EQ(result.out,
              "\"ID\",\"QUESTION\",\"ANSWER\"\r\n"
              "1,\"say \"\"hi\"\", then\nleave\",\"\"\r\n"
              ",,\"\\\"\r\n");
}

}  // namespace
