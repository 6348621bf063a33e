#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "bank/question_bank.h"
#include "db/db_error.h"
#include "engine/jet_format.h"
#include "system/byteorder/byte_order.h"
#include "tests/engine/hand_built_file.h"
#include "tests/engine/writer_samples.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/temp_database.h"

namespace {

using testsupport::longColumn;
using testsupport::memoColumn;
using testsupport::textColumn;

const std::u16string kPassword = u"题库;\"pw";
const std::string kPasswordUtf8 = "题库;\"pw";
const jet::Value kNull;

jet::Value text(const char16_t* value) { return std::u16string(value); }

// Loads the bank of one folder and records the boxes it asks for.
class BankLoad : public testing::Test {
  protected:
    void write(const jet::NewTable& table) {
        testsupport::writeTable(folder.path() / "db21.mdb", table, kPassword);
    }

    void writeQuestions(std::vector<std::vector<jet::Value>> rows) {
        write({u"questions",
               {longColumn(u"ID"), memoColumn(u"QUESTION"), memoColumn(u"ANSWER")},
               std::move(rows)});
    }

    void load(const std::string& password = kPasswordUtf8) {
        bank::BankMessages boxes;
        boxes.missingFile = [this](const std::string& path) { missingFiles.push_back(path); };
        boxes.emptyBank = [this] { ++emptyBanks; };
        boxes.idFallback = [this](std::int32_t position, bank::IdFallback reason) {
            fallbacks.push_back({position, reason});
            if (afterFallback) afterFallback();
        };
        bank::loadQuestionBank(folder.utf8WithSeparator(), password, questions, questionCount,
                               boxes);
    }

    std::vector<std::int32_t> ids() const {
        std::vector<std::int32_t> result;
        for (const auto& record : questions) result.push_back(record.ID);
        return result;
    }

    // Stale content, to see that loading replaces it.
    void SetUp() override { questions.add(99, "old", "old"); }

    testsupport::TempFolder folder{"题库 a;b \"c\""};
    bank::QuestionList questions;
    std::int32_t questionCount = 1;
    std::vector<std::string> missingFiles;
    int emptyBanks = 0;
    std::vector<std::pair<std::int32_t, bank::IdFallback>> fallbacks;
    std::function<void()> afterFallback;  // runs after each fallback is recorded
};

using Fallbacks = std::vector<std::pair<std::int32_t, bank::IdFallback>>;

TEST_F(BankLoad, RowsArriveInIdOrderWithTheirTexts) {
    writeQuestions({
        {std::int64_t{9}, text(u"九"), text(u"jiu")},
        {std::int64_t{5}, text(u"床前明月光，"), text(u"疑是地上霜。")},
        {std::int64_t{7}, text(u"\U00020000\U0001F600"), text(u"")},
    });
    load();
    EXPECT_EQ(questions, (std::vector<TQuestionRecord>{{5, "床前明月光，", "疑是地上霜。"},
                                                       {7, "\U00020000\U0001F600", ""},
                                                       {9, "九", "jiu"}}));
    EXPECT_EQ(questionCount, 3);
    EXPECT_TRUE(missingFiles.empty());
    EXPECT_EQ(emptyBanks, 0);
    EXPECT_TRUE(fallbacks.empty());
}

// A bank kept in Access 2019 (an .accdb, whatever its name), beside columns of the types only ACE
// has and calculated ones, one of them of a value type the reader cannot tell.
TEST_F(BankLoad, AnAccdbTableWithAceColumnsYieldsItsQuestions) {
    jet::NewTable table = writer_samples::aceColumnTypes();
    table.columns[9].calculated->typeRecorded = false;
    testsupport::writeDatabase(folder.path() / "db21.mdb", table, writer_samples::aceOptions(6));
    load();
    EXPECT_EQ(questions, (std::vector<TQuestionRecord>{{1, "床前明月光", "疑是地上霜"},
                                                       {2, "一去二三里", "烟村四五家"},
                                                       {3, "问", "答"}}));
    EXPECT_EQ(questionCount, 3);
    EXPECT_TRUE(fallbacks.empty());
}

TEST_F(BankLoad, NullAndZeroIdsBecomeTheRowPosition) {
    // Result order: null, -4, 0, 3, 8 (nulls first). The null row is first and the 0 row
    // third, so they get 1 and 3, even though 3 is also another row's ID.
    writeQuestions({
        {std::int64_t{3}, text(u"q3"), text(u"a")},
        {std::int64_t{0}, text(u"q0"), text(u"a")},
        {std::int64_t{8}, text(u"q8"), text(u"a")},
        {std::int64_t{-4}, text(u"q-4"), text(u"a")},
        {kNull, text(u"qnull"), text(u"a")},
    });
    load();
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, -4, 3, 3, 8}));
    EXPECT_EQ(fallbacks, (Fallbacks{{1, bank::IdFallback::Null}, {3, bank::IdFallback::Zero}}));
    ASSERT_EQ(questions.size(), 5u);
    EXPECT_EQ(questions[0].Question, "qnull");
    EXPECT_EQ(questions[2].Question, "q0");
}

TEST_F(BankLoad, TextIdsThatAreNoNumberBecomeTheRowPosition) {
    // A Text column ID sorts as text: null, " 7 ", "0", "12", "abc", "x9".
    write({u"questions",
           {textColumn(u"ID", 10), memoColumn(u"QUESTION"), memoColumn(u"ANSWER")},
           {{text(u"12"), text(u"q"), text(u"a")},
            {text(u"abc"), text(u"q"), text(u"a")},
            {text(u" 7 "), text(u"q"), text(u"a")},
            {kNull, text(u"q"), text(u"a")},
            {text(u"x9"), text(u"q"), text(u"a")},
            {text(u"0"), text(u"q"), text(u"a")}}});
    load();
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 7, 3, 12, 5, 6}));
    EXPECT_EQ(fallbacks, (Fallbacks{{1, bank::IdFallback::Null},
                                    {3, bank::IdFallback::Zero},
                                    {5, bank::IdFallback::NotInteger},
                                    {6, bank::IdFallback::NotInteger}}));
    EXPECT_EQ(questionCount, 6);
}

TEST_F(BankLoad, RunningOutOfMemoryOnAnIdStopsTheLoading) {
    // Binary IDs are no numbers, so their rows take their positions. The table is read whole
    // before the first row is looked at; then a copy of a 173-byte ID, a size nothing else asks
    // for, is where the memory runs out: on the second row, once the first has taken its
    // position. The writer makes no Binary column.
    const std::vector<jettest::Column> columns = {
        {u"ID", jet::ColumnType::Binary, 0, false, 0, 0, 255},
        {u"QUESTION", jet::ColumnType::Memo, 1, false, 1, 0, 0},
        {u"ANSWER", jet::ColumnType::Memo, 2, false, 2, 0, 0},
    };
    const auto row = [](std::uint8_t id) {
        return jettest::makeRow(
            3, {},
            {jettest::Bytes(173, id), jettest::inlineLongValue(jettest::utf16(u"q")),
             jettest::inlineLongValue(jettest::utf16(u"a"))},
            {0, 1, 2});
    };
    jettest::HandBuiltFile file;
    file.addTable(u"questions", columns, {{{row(1)}, {row(2)}}});
    jettest::HandBuiltFile::Options options;
    options.password = kPassword;
    testsupport::writeBytes(folder.path() / "db21.mdb", file.bytes(options));
    load();
    EXPECT_EQ(fallbacks,
              (Fallbacks{{1, bank::IdFallback::NotInteger}, {2, bank::IdFallback::NotInteger}}));

    fallbacks.clear();
    afterFallback = [] { FailNextAllocationOfSize(173); };
    EXPECT_THROW(load(), std::bad_alloc);
    const bool pending = AllocationFailurePending();
    FailNextAllocationOfSize(0);
    EXPECT_FALSE(pending);
    EXPECT_EQ(fallbacks, (Fallbacks{{1, bank::IdFallback::NotInteger}}));
}

TEST_F(BankLoad, MissingIdColumnFailsTheQuery) {
    write({u"questions",
           {memoColumn(u"QUESTION"), memoColumn(u"ANSWER")},
           {{text(u"q"), text(u"a")}, {text(u"q"), text(u"a")}}});
    // ORDER BY ID cannot run without the column: the query fails before any row.
    EXPECT_THROW(load(), db::Error);
    EXPECT_EQ(questionCount, 0);
    EXPECT_TRUE(questions.empty());
}

TEST_F(BankLoad, NullQuestionAndAnswerAreEmptyTexts) {
    writeQuestions({{std::int64_t{1}, kNull, text(u"a")}, {std::int64_t{2}, text(u"q"), kNull}});
    load();
    EXPECT_EQ(questions, (std::vector<TQuestionRecord>{{1, "", "a"}, {2, "q", ""}}));
}

TEST_F(BankLoad, MissingQuestionColumnWithRowsRaisesAndKeepsAConsistentList) {
    write({u"questions",
           {longColumn(u"ID"), memoColumn(u"ANSWER")},
           {{std::int64_t{1}, text(u"a")}, {std::int64_t{2}, text(u"b")}}});
    try {
        load();
        FAIL() << "loaded without a QUESTION column";
    } catch (const db::Error& error) {
        EXPECT_NE(std::string(error.what()).find("QUESTION"), std::string::npos);
    }
    EXPECT_EQ(questionCount, static_cast<std::int32_t>(questions.size()));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(emptyBanks, 0);
    EXPECT_TRUE(missingFiles.empty());
}

TEST_F(BankLoad, MissingQuestionColumnWithoutRowsIsAnEmptyBank) {
    write({u"questions", {longColumn(u"ID"), memoColumn(u"ANSWER")}, {}});
    load();
    EXPECT_EQ(emptyBanks, 1);
    EXPECT_EQ(questionCount, 0);
}

TEST_F(BankLoad, EmptyTableShowsTheEmptyBankBoxOnce) {
    writeQuestions({});
    load();
    EXPECT_EQ(emptyBanks, 1);
    EXPECT_TRUE(missingFiles.empty());
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(questionCount, 0);
}

TEST_F(BankLoad, MissingFileShowsItsFullPathOnce) {
    load();
    EXPECT_EQ(missingFiles, std::vector<std::string>{folder.utf8WithSeparator() + "db21.mdb"});
    EXPECT_EQ(emptyBanks, 0);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(questionCount, 0);
}

TEST_F(BankLoad, FolderNamedLikeTheBankIsAMissingFile) {
    std::filesystem::create_directory(folder.path() / "db21.mdb");
    load();
    EXPECT_EQ(missingFiles.size(), 1u);
    EXPECT_EQ(emptyBanks, 0);
}

TEST_F(BankLoad, WrongPasswordRaisesWithoutABox) {
    writeQuestions({{std::int64_t{1}, text(u"q"), text(u"a")}});
    try {
        load("lamp");
        FAIL() << "opened with a wrong password";
    } catch (const db::Error& error) {
        EXPECT_STREQ(error.what(), "不是有效的密码。");
    }
    EXPECT_TRUE(missingFiles.empty());
    EXPECT_EQ(emptyBanks, 0);
    EXPECT_EQ(questionCount, 0);
    EXPECT_TRUE(questions.empty());
}

TEST_F(BankLoad, NoQuestionsTableRaisesWithoutABox) {
    write({u"other", {longColumn(u"ID")}, {{std::int64_t{1}}}});
    EXPECT_THROW(load(), db::Error);
    EXPECT_TRUE(missingFiles.empty());
    EXPECT_EQ(emptyBanks, 0);
}

// Rows stored in ascending ID order are taken as they are stored; wherever the stored order
// differs from the query's, the query's order holds. Each case's expected list follows the
// query's rules: a stable ascending order by ID with nulls first, and the position in that order
// as ID for a null or zero.
TEST_F(BankLoad, StoredOrderServesOnlyWhereItIsTheQuerysOrder) {
    using Ids = std::vector<std::optional<std::int64_t>>;
    Ids ascending;
    for (std::int64_t id = 1; id <= 40; ++id) ascending.push_back(id);
    const auto then = [](Ids ids, std::optional<std::int64_t> last) {
        ids.push_back(last);
        return ids;
    };
    const struct {
        const char* name;
        Ids ids;
    } cases[] = {
        {"ascending", ascending},
        {"equal IDs keep their stored order", {1, 2, 2, 2, 3}},
        {"zero and negative IDs", {-5, 0, 0, 7}},
        {"a lower ID in the last row", then(ascending, 20)},
        {"a null ID in the last row", then(ascending, std::nullopt)},
        {"a lower ID in the second row", {5, 1, 2, 3}},
        {"a null ID in the first row", {std::nullopt, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<jet::Value>> rows;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            const std::u16string q = u"q" + std::u16string(1, char16_t(u'A' + i % 26)) +
                                     std::u16string(1, char16_t(u'a' + i / 26));
            rows.push_back({c.ids[i] ? jet::Value(*c.ids[i]) : kNull, q, text(u"答")});
        }
        std::filesystem::remove(folder.path() / "db21.mdb");
        writeQuestions(rows);
        load();

        std::vector<std::size_t> order(c.ids.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return c.ids[a] < c.ids[b]; });
        bank::QuestionList expected;
        for (std::size_t p = 0; p < order.size(); ++p) {
            const auto id = c.ids[order[p]];
            const std::int32_t position = static_cast<std::int32_t>(p + 1);
            const std::string q = "q" + std::string(1, char('A' + order[p] % 26)) +
                                  std::string(1, char('a' + order[p] / 26));
            expected.add(id && *id != 0 ? static_cast<std::int32_t>(*id) : position, q, "答");
        }
        EXPECT_EQ(questions, expected.records());
        EXPECT_EQ(questionCount, static_cast<std::int32_t>(expected.size()));
    }
}

// A damaged row found late in a bank stored in ID order: the rows taken before it are dropped,
// and the fault is reported as when the query meets it, with no records.
TEST_F(BankLoad, DamagedRowLateInStoredOrderLeavesNoRecords) {
    std::vector<std::vector<jet::Value>> rows;
    const std::u16string long_text(60, u'诗');
    for (std::int64_t id = 1; id <= 400; ++id) rows.push_back({id, long_text, text(u"答")});
    writeQuestions(rows);

    const auto file = folder.path() / "db21.mdb";
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The table's definition is the last definition page; its last data page gets a row whose
    // slot points into the slot area.
    constexpr std::size_t kPage = 4096;
    std::uint32_t definition = 0, lastData = 0;
    for (std::uint32_t p = 1; p < bytes.size() / kPage; ++p) {
        if (bytes[p * kPage] == 2) definition = p;
    }
    for (std::uint32_t p = 1; p < bytes.size() / kPage; ++p) {
        const std::uint8_t* page = &bytes[p * kPage];
        if (page[0] == 1 && byteorder::loadU32(page + jet::kDataOwner) == definition) {
            lastData = p;
        }
    }
    ASSERT_NE(lastData, 0u);
    std::uint8_t* page = &bytes[lastData * kPage];
    const std::uint16_t slots = byteorder::loadU16(page + jet::kJet4.dataRowCount);
    ASSERT_GT(slots, 0);
    page[jet::kJet4.dataSlots + 2 * (slots - 1)] = 1;
    page[jet::kJet4.dataSlots + 2 * (slots - 1) + 1] = 0;
    testsupport::writeBytes(file, bytes);

    try {
        load();
        FAIL() << "loaded a damaged bank";
    } catch (const db::Error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("数据库已损坏：", 0), 0u) << error.what();
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(questionCount, 0);
    EXPECT_EQ(emptyBanks, 0);
}

// An Access 97 bank in the Chinese code page loads as a Jet 4.0 one does: in ID order, a null
// ID as the row's position, texts converted.
TEST_F(BankLoad, Jet3BankLoadsLikeAJet4One) {
    using jettest::inlineLongValue;
    using jettest::le32;
    const std::vector<jettest::Column> columns = {
        {u"ID", jet::ColumnType::Long, 0, true, 0, 0, 4},
        {u"QUESTION", jet::ColumnType::Text, 1, false, 0, 0, 255},
        {u"ANSWER", jet::ColumnType::Memo, 2, false, 1, 0, 0},
    };
    const jettest::Bytes poem = {0xB4, 0xB2, 0xC7, 0xB0, 0xC3, 0xF7, 0xD4, 0xC2, 0xB9, 0xE2};
    const jettest::Bytes yi = {0xD2, 0xBB};
    jettest::HandBuiltFile file(jet::kJet3);
    file.addTable(
        u"questions", columns,
        {{{jettest::makeJet3Row(3, le32(9), {{'q', '9'}, inlineLongValue(yi)}, {0, 1, 2})},
          {jettest::makeJet3Row(3, le32(0), {poem, inlineLongValue({'a'})}, {1, 2})},
          {jettest::makeJet3Row(3, le32(5), {{}, inlineLongValue({})}, {0, 2})}}});
    jettest::HandBuiltFile::Options options;
    options.codePage = 936;
    options.password = u"pw";
    testsupport::writeBytes(folder.path() / "db21.mdb", file.bytes(options));
    load("pw");
    EXPECT_EQ(questions,
              (std::vector<TQuestionRecord>{{1, "床前明月光", "a"}, {5, "", ""}, {9, "q9", "一"}}));
    EXPECT_EQ(questionCount, 3);
    EXPECT_EQ(emptyBanks, 0);
}

}  // namespace
