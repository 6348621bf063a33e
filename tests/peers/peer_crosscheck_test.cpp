// Files written by our writer must read back identically in the two independent readers:
// Debian's mdbtools (mdb-export) and npm's mdb-reader. In CI both must be installed; elsewhere
// a missing peer skips its test, and so does a Windows build, which has neither.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/jet_database.h"
#include "engine/jet_writer.h"
#include "engine/text/utf8_text.h"
#include "tests/engine/encrypting_sink.h"
#include "tests/engine/hand_built_file.h"
#include "tests/engine/writer_samples.h"
#include "tests/support/temp_database.h"
#include "tests/support/temp_folder.h"
#include "tools/varnelo-bank/dump_format.h"

namespace {

namespace fs = std::filesystem;
using writer_samples::Sample;

bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

bool commandWorks(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command` (its stdout to a file) and returns that output; fails the test on a non-zero
// exit status.
std::string run(const std::string& command, const fs::path& output) {
    const std::string line =
        command + " >'" + output.string() + "' 2>'" + output.string() + ".err'";
    const int status = std::system(line.c_str());
    std::ifstream in(output, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::ifstream err(output.string() + ".err");
    std::stringstream errText;
    errText << err.rdbuf();
    EXPECT_EQ(status, 0) << command << "\n" << errText.str();
    return text.str();
}

// mdb-export's CSV: comma-separated, fields in double quotes with "" for a quote, newlines
// allowed inside quotes.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
        } else {
            field.push_back(c);
        }
    }
    return records;
}

// How mdb-export shows a value: null and empty alike, each character beyond the BMP as "??"
// (it converts from UCS-2).
std::string mdbExportView(const jet::Value& value) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
    if (const auto* s = std::get_if<std::u16string>(&value)) {
        std::u16string bmp;
        for (const char16_t unit : *s)
            bmp.push_back(unit >= 0xD800 && unit <= 0xDFFF ? u'?' : unit);
        return jet::utf8FromUtf16(bmp);
    }
    return "";
}

// mdb-export prints BigInt and Date/Time Extended values as null, and a calculated column's
// stored bytes as if they were a value of the column's type: none of them is compared.
bool mdbExportReads(const jet::NewColumn& column) {
    return !column.calculated && column.type != jet::ColumnType::BigInt &&
           column.type != jet::ColumnType::DateTimeExtended;
}

std::string expectedDump(const jet::NewTable& table) {
    std::vector<jet::ColumnInfo> columns;
    for (const auto& column : table.columns) columns.push_back({column.name, column.type});
    jet::Table view(table.name, std::move(columns));
    for (const auto& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) view.append(c, row[c]);
        view.endRow();
    }
    std::ostringstream out;
    varnelo::bank_tool::DumpWriter writer(out, varnelo::bank_tool::DumpFormat::Tsv);
    writer.header(view.columns());
    for (std::size_t r = 0; r < view.rowCount(); ++r) writer.row(view, r);
    writer.finish();
    return out.str();
}

class PeerCrossCheck : public testing::TestWithParam<Sample> {
  protected:
    void SetUp() override {
#if defined(_WIN32)
        GTEST_SKIP() << "mdbtools and node's mdb-reader are Linux peers driven through a POSIX "
                        "shell: the Linux test suite runs these checks";
#endif
    }

    fs::path writeSample() {
        const fs::path file = folder_.path() / (GetParam().name + ".mdb");
        testsupport::writeDatabase(file, GetParam().table, GetParam().options);
        return file;
    }

    // The file and the peers' outputs beside it go with the folder.
    testsupport::TempFolder folder_;

    void requirePeer(bool available, const char* what) {
        if (available) return;
        if (inCi()) FAIL() << what << " is missing: the test command installs it";
        GTEST_SKIP() << what << " is not installed";
    }
};

TEST_P(PeerCrossCheck, MdbExportReadsTheSameRows) {
    requirePeer(commandWorks("command -v mdb-export"), "mdb-export (Debian package mdbtools)");
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path file = writeSample();
    const jet::NewTable& table = GetParam().table;

    const std::string tables =
        run("mdb-tables -1 '" + file.string() + "'", file.string() + ".tables");
    EXPECT_EQ(tables, jet::utf8FromUtf16(table.name) + "\n");

    const auto records =
        parseCsv(run("mdb-export '" + file.string() + "' '" + jet::utf8FromUtf16(table.name) + "'",
                     file.string() + ".csv"));
    ASSERT_EQ(records.size(), table.rows.size() + 1);
    ASSERT_EQ(records[0].size(), table.columns.size());
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        EXPECT_EQ(records[0][c], jet::utf8FromUtf16(table.columns[c].name));
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        ASSERT_EQ(records[r + 1].size(), table.columns.size()) << "row " << r + 1;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (!mdbExportReads(table.columns[c])) continue;
            EXPECT_EQ(records[r + 1][c], mdbExportView(table.rows[r][c]))
                << "row " << r + 1 << ", column " << jet::utf8FromUtf16(table.columns[c].name);
        }
    }
}

TEST_P(PeerCrossCheck, MdbReaderReadsTheSameRowsAndPassword) {
    const std::string peers = VARNELO_PEERS_DIR;
    requirePeer(commandWorks("node --version") &&
                    fs::exists(fs::path(peers) / "node_modules" / "mdb-reader"),
                "npm mdb-reader (scripts/peers.sh) with node");
    if (IsSkipped() || HasFatalFailure()) return;
    const jet::NewTable& table = GetParam().table;
    if (std::any_of(table.columns.begin(), table.columns.end(), [](const jet::NewColumn& c) {
            return c.calculated || c.type == jet::ColumnType::Complex;
        })) {
        GTEST_SKIP() << "mdb-reader refuses a table with a Complex column and reads calculated "
                        "columns as values of their definition's type";
    }
    const fs::path file = writeSample();
    const std::string password = jet::utf8FromUtf16(GetParam().options.password);
    const std::string dump =
        run("TZ=UTC node '" VARNELO_MDB_READER_SCRIPT "' '" + peers + "' '" + file.string() +
                "' '" + jet::utf8FromUtf16(table.name) + "' '" + password + "'",
            file.string() + ".tsv");
    const std::string expected = expectedDump(table);
    EXPECT_EQ(dump.size(), expected.size());
    // Line by line, so that a failure names the row instead of printing megabytes.
    std::istringstream got(dump), want(expected);
    std::string gotLine, wantLine;
    for (std::size_t line = 1; std::getline(want, wantLine); ++line) {
        ASSERT_TRUE(std::getline(got, gotLine)) << "missing line " << line;
        ASSERT_EQ(gotLine, wantLine) << "line " << line;
    }
    if (!password.empty()) {
        const std::string stored = run("node '" VARNELO_MDB_READER_SCRIPT "' '" + peers + "' '" +
                                           file.string() + "' --password",
                                       file.string() + ".password");
        EXPECT_EQ(stored, password + "\n");
    }
}

// An Access 97 (Jet 3) file assembled by hand: mdb-export, which reads Jet 3 and converts the
// database's code page itself, must see what our reader sees.
TEST(PeerCrossCheckJet3, MdbExportReadsTheSameRows) {
#if defined(_WIN32)
    GTEST_SKIP() << "mdbtools is a Linux peer driven through a POSIX shell: the Linux test suite "
                    "runs this check";
#endif
    if (!commandWorks("command -v mdb-export")) {
        if (inCi()) FAIL() << "mdb-export (Debian package mdbtools) is missing";
        GTEST_SKIP() << "mdb-export is not installed";
    }
    using jettest::Bytes;
    using jettest::concat;
    using jettest::le32;
    using jettest::pointer;
    const std::vector<jettest::Column> columns = {
        {u"ID", jet::ColumnType::Long, 0, true, 0, 0, 4},
        {u"QUESTION", jet::ColumnType::Text, 1, false, 0, 0, 255},
        {u"ANSWER", jet::ColumnType::Memo, 2, false, 1, 0, 0},
    };
    jettest::HandBuiltFile file(jet::kJet3);
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t data = file.newPage();
    const std::uint32_t lval = file.newPage();
    const Bytes poem = {0xB4, 0xB2, 0xC7, 0xB0, 0xC3, 0xF7, 0xD4, 0xC2, 0xB9, 0xE2};  // 床前明月光
    Bytes longAnswer;
    for (int i = 0; i < 450; ++i) longAnswer.insert(longAnswer.end(), {0xD2, 0xBB});  // 一
    file.setDataPage(
        lval, 0x4C41564C,
        {{concat({le32(pointer(lval, 1)), Bytes(longAnswer.begin(), longAnswer.begin() + 500)})},
         {concat({le32(0), Bytes(longAnswer.begin() + 500, longAnswer.end())})},
         {poem}});
    const auto memo = [](const Bytes& data) {
        return concat(
            {le32(static_cast<std::uint32_t>(data.size()) | 0x80000000u), le32(0), le32(0), data});
    };
    const Bytes oneRow = concat({le32(10 | 0x40000000u), le32(pointer(lval, 2)), le32(0)});
    const Bytes chain = concat({le32(900), le32(pointer(lval, 0)), le32(0)});
    file.setDataPage(data, tdef,
                     {{jettest::makeJet3Row(3, le32(1), {poem, memo({'o', 'k'})}, {0, 1, 2})},
                      {jettest::makeJet3Row(3, le32(2), {Bytes(250, 'q'), oneRow}, {0, 1, 2})},
                      {jettest::makeJet3Row(3, le32(3), {Bytes(200, 'r'), chain}, {0, 1, 2})}});
    file.setTableDef(tdef, columns, 2, file.addInlineMap({data}), 3);
    file.addCatalogRow(tdef, u"questions", 1, 0);
    jettest::HandBuiltFile::Options options;
    options.codePage = 936;
    const Bytes bytes = file.bytes(options);

    testsupport::TempFolder folder;
    const fs::path path = folder.path() / "jet3.mdb";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const jet::Table table = jet::Database::fromBytes(bytes, u"").readTable(u"questions");
    ASSERT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.value(0, 1), jet::Value(std::u16string(u"床前明月光")));
    const auto records =
        parseCsv(run("mdb-export '" + path.string() + "' questions", path.string() + ".csv"));
    ASSERT_EQ(records.size(), table.rowCount() + 1);
    EXPECT_EQ(records[0], (std::vector<std::string>{"ID", "QUESTION", "ANSWER"}));
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        ASSERT_EQ(records[r + 1].size(), 3u);
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(records[r + 1][c], mdbExportView(table.value(r, c)))
                << "row " << r + 1 << ", column " << c;
        }
    }
}

// mdb-reader decrypts two of the encryptions Access writes (RC4 CryptoAPI of 128 bits and agile
// with SHA-512): it must read the files our encrypting sink makes of the writer's image as our
// reader does, which shows that the sink encrypts as Access does.
struct EncryptedSample {
    const char* name;
    jettest::Encryption encryption;
};

void PrintTo(const EncryptedSample& sample, std::ostream* out) { *out << sample.name; }

class PeerCrossCheckEncrypted : public testing::TestWithParam<EncryptedSample> {};

TEST_P(PeerCrossCheckEncrypted, MdbReaderDecryptsTheSameRows) {
#if defined(_WIN32)
    GTEST_SKIP() << "node's mdb-reader is a Linux peer driven through a POSIX shell";
#endif
    const std::string peers = VARNELO_PEERS_DIR;
    if (!commandWorks("node --version") ||
        !fs::exists(fs::path(peers) / "node_modules" / "mdb-reader")) {
        if (inCi()) FAIL() << "npm mdb-reader (scripts/peers.sh) with node is missing";
        GTEST_SKIP() << "npm mdb-reader is not installed";
    }
    const jet::NewTable table = writer_samples::trickyTexts();
    const std::vector<std::uint8_t> image =
        jet::buildDatabase(table, writer_samples::aceOptions(3));
    const jettest::Encryption& encryption = GetParam().encryption;
    const std::vector<std::uint8_t> bytes = jettest::encryptImage(image, encryption);

    testsupport::TempFolder folder;
    const fs::path file = folder.path() / "encrypted.accdb";
    testsupport::writeBytes(file, bytes);
    EXPECT_EQ(jet::Database::open(file, encryption.password).readTable(u"questions").copyRows(),
              jet::Database::fromBytes(image, u"").readTable(u"questions").copyRows());
    const std::string dump =
        run("node '" VARNELO_MDB_READER_SCRIPT "' '" + peers + "' '" + file.string() +
                "' questions '" + jet::utf8FromUtf16(encryption.password) + "'",
            file.string() + ".tsv");
    std::istringstream got(dump), want(expectedDump(table));
    std::string gotLine, wantLine;
    for (std::size_t line = 1; std::getline(want, wantLine); ++line) {
        ASSERT_TRUE(std::getline(got, gotLine)) << "missing line " << line;
        ASSERT_EQ(gotLine, wantLine) << "line " << line;
    }
    EXPECT_FALSE(std::getline(got, gotLine)) << "extra line " << gotLine;
}

std::vector<EncryptedSample> encryptedSamples() {
    jettest::Encryption rc4;
    rc4.scheme = jettest::Scheme::Rc4CryptoApi;
    rc4.keyBits = 128;
    jettest::Encryption agile;  // what Access 2010-365 writes: AES-256, SHA-512, 100 000 spins
    return {{"rc4_cryptoapi_128", rc4}, {"agile_aes256_sha512", agile}};
}

INSTANTIATE_TEST_SUITE_P(EncryptedAce, PeerCrossCheckEncrypted,
                         testing::ValuesIn(encryptedSamples()),
                         [](const testing::TestParamInfo<EncryptedSample>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(WriterSamples, PeerCrossCheck,
                         testing::ValuesIn(writer_samples::allSamples()),
                         [](const testing::TestParamInfo<Sample>& info) {
                             return info.param.name;
                         });

}  // namespace
