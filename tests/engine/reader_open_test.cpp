// Opening: header checks, the password rules, encoded pages and the catalog.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/jet_database.h"
#include "hand_built_file.h"
#include "open_error.h"
#include "tests/support/temp_folder.h"

namespace {

using jet::ColumnType;
using jettest::Bytes;
using jettest::Column;
using jettest::HandBuiltFile;
using jettest::makeRow;

// One table "Poems" with a Long and a Text column and two rows.
HandBuiltFile poemsFile() {
    HandBuiltFile file;
    const std::vector<Column> columns = {{u"ID", ColumnType::Long, 0, true, 0, 0, 4},
                                         {u"Title", ColumnType::Text, 1, false, 0, 0, 100}};
    file.addTable(u"Poems", columns,
                  {{{makeRow(2, jettest::le32(1), {jettest::utf16(u"静夜思")}, {0, 1})},
                    {makeRow(2, jettest::le32(2), {jettest::utf16(u"春晓")}, {0, 1})}}});
    return file;
}

using jettest::openError;

TEST(ReaderPassword, FileWithoutPasswordOpensWithAnyPassword) {
    const Bytes bytes = poemsFile().bytes();
    for (const std::u16string& supplied : {std::u16string(), std::u16string(u"lamp4829")}) {
        const auto db = jet::Database::fromBytes(bytes, supplied);
        EXPECT_EQ(db.readTable(u"Poems").rowCount(), 2u);
    }
}

TEST(ReaderPassword, StoredPasswordMustMatchExactly) {
    struct Case {
        std::u16string stored;
        std::u16string supplied;
        bool opens;
    };
    const Case cases[] = {
        {u"lamp4829", u"lamp4829", true},
        {u"lamp4829", u"LAMP4829", false},
        {u"lamp4829", u"lamp482", false},
        {u"lamp4829", u"lamp48290", false},
        {u"lamp4829", u"", false},
        {u"诗词密码", u"诗词密码", true},
        {u"诗词密码", u"诗词", false},
        {u"a\U0002000Bb", u"a\U0002000Bb", true},
        {u"12345678901234567890", u"12345678901234567890", true},  // 20 units fill the field
        {u"12345678901234567890", u"1234567890123456789", false},
    };
    for (const Case& c : cases) {
        const Bytes bytes = poemsFile().bytes({c.stored, 0, 45000.5});
        const std::string result = openError(bytes, c.supplied);
        if (c.opens) {
            EXPECT_EQ(result, "(opened)");
        } else {
            EXPECT_EQ(result, "不是有效的密码。");
        }
    }
}

TEST(ReaderPassword, PasswordMaskSurvivesOddCreationDates) {
    // The mask comes from the creation date; NaN, huge and negative dates must neither crash
    // nor break the check.
    const double dates[] = {0.0, -700.75, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN()};
    for (double date : dates) {
        const Bytes bytes = poemsFile().bytes({u"pw", 0, date});
        EXPECT_EQ(openError(bytes, u"other"), "不是有效的密码。") << date;
        if (!std::isnan(date) && std::abs(date) < 2e9) {
            EXPECT_EQ(openError(bytes, u"pw"), "(opened)") << date;
        }
    }
}

TEST(ReaderOpen, EncodedPagesReadLikePlainOnes) {
    const HandBuiltFile file = poemsFile();
    const auto plain = jet::Database::fromBytes(file.bytes(), u"").readTable(u"Poems");
    const auto encoded =
        jet::Database::fromBytes(file.bytes({u"", 0x12345678, 45000}), u"").readTable(u"Poems");
    ASSERT_EQ(encoded.rowCount(), 2u);
    EXPECT_EQ(encoded.copyRows(), plain.copyRows());
    EXPECT_EQ(std::get<std::u16string>(encoded.value(0, 1)), u"静夜思");
}

TEST(ReaderOpen, OpensFileFromDiskAndLeavesItUntouched) {
    const testsupport::TempFolder folder;
    const auto path = folder.path() / "bank.mdb";
    const Bytes bytes = poemsFile().bytes({u"pw", 0, 45000});
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    const auto before = std::filesystem::last_write_time(path);
    const auto db = jet::Database::open(path, u"pw");
    EXPECT_EQ(db.readTable(u"poems").rowCount(), 2u);
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The kind lets a caller answer a file that is not there without reading the message.
TEST(ReaderOpen, MissingFileAndDirectoryAreClearErrorsOfTheirOwnKind) {
    const testsupport::TempFolder folder;
    const auto dir = folder.path();
    try {
        jet::Database::open(dir / "no_such_bank_321.mdb", u"");
        FAIL();
    } catch (const jet::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("找不到数据库文件：", 0), 0u) << e.what();
        EXPECT_EQ(e.kind(), jet::Error::Kind::FileNotFound);
    }
    try {
        jet::Database::open(dir, u"");
        FAIL();
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.kind(), jet::Error::Kind::NotAFile);
    }
    try {
        jet::Database::fromBytes(std::vector<std::uint8_t>(10), u"");
        FAIL();
    } catch (const jet::Error& e) {
        EXPECT_EQ(e.kind(), jet::Error::Kind::Other);
    }
}

TEST(ReaderCatalog, ListsUserTablesAndFindsNamesExactlyThenIgnoringCase) {
    HandBuiltFile file = poemsFile();
    const std::vector<Column> one = {{u"N", ColumnType::Long, 0, true, 0, 0, 4}};
    file.addTable(u"poems", one, {{{makeRow(1, jettest::le32(7), {}, {0}, false)}}});
    file.addTable(u"Authors", one, {{{makeRow(1, jettest::le32(8), {}, {0}, false)}}});
    file.addTable(u"MSysHidden", one, {{{makeRow(1, jettest::le32(9), {}, {0}, false)}}},
                  0x80000002);
    file.addCatalogRow(9, u"SomeQuery", 5, 0);  // a query, not a table
    const auto db = jet::Database::fromBytes(file.bytes(), u"");

    EXPECT_EQ(db.tableNames(), (std::vector<std::u16string>{u"Poems", u"poems", u"Authors"}));
    EXPECT_EQ(db.readTable(u"Poems").columns().size(), 2u);  // exact match wins
    EXPECT_EQ(db.readTable(u"poems").columns().size(), 1u);
    EXPECT_EQ(db.readTable(u"AUTHORS").value(0, 0), jet::Value(std::int64_t{8}));
    EXPECT_EQ(db.readTable(u"MSysHidden").rowCount(), 1u);  // system tables stay readable
    EXPECT_EQ(db.readTable(u"MSysObjects").columns().size(), 4u);
    try {
        db.readTable(u"SomeQuery");
        FAIL();
    } catch (const jet::Error& e) {
        EXPECT_STREQ(e.what(), "找不到表 SomeQuery");
    }
}

}  // namespace
