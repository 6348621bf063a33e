// A file on disk is read page block by page block through a small cache rather than loaded
// whole: what comes out must be exactly what the same bytes give in memory, whatever the size
// (files far larger than the cache), the long-value chains or the page encoding.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/jet_database.h"
#include "engine/jet_writer.h"
#include "tests/engine/writer_samples.h"
#include "tests/support/temp_database.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using writer_samples::Sample;

class ReaderDisk : public testing::TestWithParam<Sample> {
  protected:
    void SetUp() override {
        path_ = folder_.path() / (GetParam().name + ".mdb");
        bytes_ = jet::buildDatabase(GetParam().table, GetParam().options);
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes_.data()),
                   static_cast<std::streamsize>(bytes_.size()));
    }
    testsupport::TempFolder folder_;
    fs::path path_;
    std::vector<std::uint8_t> bytes_;
};

TEST_P(ReaderDisk, ReadsWhatTheSameBytesGiveInMemory) {
    const std::u16string& password = GetParam().options.password;
    const jet::Database onDisk = jet::Database::open(path_, password);
    const jet::Database inMemory = jet::Database::fromBytes(bytes_, password);
    const std::u16string& name = GetParam().table.name;
    EXPECT_EQ(onDisk.readTable(name).copyRows(), inMemory.readTable(name).copyRows());
    // A second read goes through a cache that is already warm.
    EXPECT_EQ(onDisk.readTable(name).copyRows(), GetParam().table.rows);
    EXPECT_EQ(onDisk.readTable(u"MSysObjects").copyRows(),
              inMemory.readTable(u"MSysObjects").copyRows());
}

INSTANTIATE_TEST_SUITE_P(Samples, ReaderDisk, testing::ValuesIn(writer_samples::allSamples()),
                         [](const testing::TestParamInfo<Sample>& info) {
                             return info.param.name;
                         });

// The file is opened once and read later: one that shrinks in between gives a clear error.
TEST(ReaderDiskCut, FileCutShortAfterOpeningIsAClearError) {
    const testsupport::TempFolder folder;
    const fs::path path = folder.path() / "cut.mdb";
    testsupport::writeDatabase(path, writer_samples::manyRows(3000),
                               writer_samples::plainOptions());
    ASSERT_GT(fs::file_size(path), 64u * 4096) << "the data pages must lie beyond the first block";
    const jet::Database database = jet::Database::open(path, u"");
    fs::resize_file(path, 5 * 4096);
    try {
        database.readTable(u"questions");
        ADD_FAILURE() << "read a table whose pages are gone";
    } catch (const jet::Error& e) {
        EXPECT_NE(std::string(e.what()).find("可能在打开后被截断"), std::string::npos) << e.what();
    }
}

}  // namespace
