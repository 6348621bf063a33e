// Putting a finished bank in place, on every system: exactly the produced bytes and no other
// file, an existing file kept unless replacing is asked for, and nothing left behind when the
// bytes cannot be produced or the folder is missing.

#include "tools/varnelo-bank/atomic_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/jet_error.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using varnelo::bank_tool::ByteSink;
using varnelo::bank_tool::writeFileAtomically;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of `text` handed over in pieces of three, as a builder hands over its blocks.
auto producing(const std::string& text) {
    return [text](const ByteSink& sink) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        for (std::size_t at = 0; at < text.size(); at += 3) {
            sink({bytes + at, std::min<std::size_t>(3, text.size() - at)});
        }
    };
}

class AtomicFileWriter : public testing::Test {
  protected:
    std::vector<fs::path> filesInDir() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            files.push_back(entry.path().filename());
        }
        return files;
    }

    testsupport::TempFolder folder_;
    fs::path dir_ = folder_.path();
};

TEST_F(AtomicFileWriter, WritesExactlyTheProducedBytesAndNothingElse) {
    writeFileAtomically(dir_ / u8"题库.mdb", producing("Standard Jet DB, in pieces"), false);
    EXPECT_EQ(contents(dir_ / u8"题库.mdb"), "Standard Jet DB, in pieces");
    EXPECT_EQ(filesInDir(), std::vector<fs::path>{u8"题库.mdb"});
}

TEST_F(AtomicFileWriter, KeepsAnExistingFileUnlessAskedToReplaceIt) {
    const fs::path target = dir_ / "bank.mdb";
    std::ofstream(target) << "keep me";
    EXPECT_THROW(writeFileAtomically(target, producing("new"), false), jet::Error);
    EXPECT_EQ(contents(target), "keep me");
    EXPECT_EQ(filesInDir().size(), 1u);

    writeFileAtomically(target, producing("new"), true);
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(filesInDir().size(), 1u);
}

TEST_F(AtomicFileWriter, AProducerThatFailsLeavesNoFileBehind) {
    const auto failing = [](const ByteSink& sink) {
        sink(std::vector<std::uint8_t>(100, 0x42));
        throw jet::Error("第 6 行不合适。");
    };
    EXPECT_THROW(writeFileAtomically(dir_ / "bank.mdb", failing, false), jet::Error);
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(AtomicFileWriter, AMissingFolderIsAClearError) {
    try {
        writeFileAtomically(dir_ / "no such folder" / "bank.mdb", producing("x"), false);
        FAIL() << "wrote into a missing folder";
    } catch (const jet::Error& e) {
        EXPECT_NE(std::string(e.what()).find("无法创建文件"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(filesInDir().empty());
}

}  // namespace
