// Tables written by the writer and read back by our reader come back exactly: the same
// columns, the same values in the same order, nulls apart from empty texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/jet_database.h"
#include "engine/jet_writer.h"
#include "engine/text/utf8_text.h"
#include "tests/engine/writer_samples.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using writer_samples::Sample;

class WriterRoundTrip : public testing::TestWithParam<Sample> {};

TEST_P(WriterRoundTrip, ReaderReturnsWhatWasWritten) {
    const Sample& sample = GetParam();
    const jet::Database database = jet::Database::fromBytes(
        jet::buildDatabase(sample.table, sample.options), sample.options.password);
    EXPECT_EQ(database.tableNames(), std::vector<std::u16string>{sample.table.name});

    const jet::Table table = database.readTable(sample.table.name);
    ASSERT_EQ(table.columns().size(), sample.table.columns.size());
    for (std::size_t c = 0; c < table.columns().size(); ++c) {
        const jet::NewColumn& written = sample.table.columns[c];
        EXPECT_EQ(table.columns()[c].name, written.name);
        EXPECT_EQ(table.columns()[c].type, written.type);
        EXPECT_EQ(table.columns()[c].number, c);
        if (written.type == jet::ColumnType::Text) {
            EXPECT_EQ(table.columns()[c].length, written.textLength * 2);
        }
    }
    ASSERT_EQ(table.rowCount(), sample.table.rows.size());
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        for (std::size_t c = 0; c < table.columns().size(); ++c) {
            ASSERT_TRUE(table.value(r, c) == sample.table.rows[r][c])
                << "row " << r + 1 << ", column " << jet::utf8FromUtf16(table.columns()[c].name);
        }
    }
}

TEST_P(WriterRoundTrip, SameInputGivesTheSameBytes) {
    const Sample& sample = GetParam();
    EXPECT_EQ(jet::buildDatabase(sample.table, sample.options),
              jet::buildDatabase(sample.table, sample.options));
}

INSTANTIATE_TEST_SUITE_P(Samples, WriterRoundTrip, testing::ValuesIn(writer_samples::allSamples()),
                         [](const testing::TestParamInfo<Sample>& info) {
                             return info.param.name;
                         });

TEST(WriterRoundTrip, OnlyTheWrittenPasswordOpensAProtectedFile) {
    for (const Sample& sample : writer_samples::allSamples()) {
        if (sample.options.password.empty()) continue;
        SCOPED_TRACE(sample.name);
        const auto bytes = jet::buildDatabase(sample.table, sample.options);
        EXPECT_NO_THROW(jet::Database::fromBytes(bytes, sample.options.password));
        for (const std::u16string& wrong : {std::u16string(), sample.options.password + u"x",
                                            sample.options.password.substr(1)}) {
            try {
                jet::Database::fromBytes(bytes, wrong);
                ADD_FAILURE() << "opened with a wrong password";
            } catch (const jet::Error& e) {
                EXPECT_STREQ(e.what(), "不是有效的密码。");
            }
        }
    }
}

TEST(WriterRoundTrip, ChosenKeyEncodesPagesAndStillReadsBack) {
    jet::WriteOptions options = writer_samples::plainOptions();
    options.encodePages = true;  // databaseKey 0: the writer picks one
    const jet::NewTable table = writer_samples::manyRows(50);
    const auto encoded = jet::buildDatabase(table, options);
    const auto plain = jet::buildDatabase(table, writer_samples::plainOptions());
    ASSERT_EQ(encoded.size(), plain.size());
    // Every page after the header differs once encoded.
    for (std::size_t page = 1; page < plain.size() / 4096; ++page) {
        EXPECT_FALSE(std::equal(plain.begin() + page * 4096, plain.begin() + (page + 1) * 4096,
                                encoded.begin() + page * 4096))
            << "page " << page;
    }
    EXPECT_EQ(jet::Database::fromBytes(encoded, u"").readTable(u"questions").copyRows(),
              table.rows);
}

}  // namespace
