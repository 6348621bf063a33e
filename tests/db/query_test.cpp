/*
 * Runs db::Connection and db::Query against real database files written to a temporary folder for
 * each test. A connection string is built from a path and a password, the connection opens the
 * file, and a query bound to that connection loads a table, sorts it and steps through its rows.
 * The fixture holds one small table whose rows are tagged with letters, so a whole result order
 * compares as one string. The remaining tests work without the fixture and cover opening:
 * passwords, odd paths, and absent or damaged files, each of which must end in db::Error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db_connection.h"
#include "db/db_query.h"
#include "engine/text/utf8_text.h"
#include "tests/support/temp_database.h"

namespace {

using testsupport::longColumn;
using testsupport::memoColumn;
using testsupport::textColumn;

// Non-ASCII on purpose, so every test that opens a file with it also covers the password's
// conversion.
const std::u16string kPassword = u"密码pw";
const jet::Value kNull;

// Puts the path in quotes and doubles each quote inside it, so that a folder named a;"b" is
// written as a;""b"" and its semicolon does not end the value. The password goes in unquoted, so
// callers must not pass one with a semicolon.
std::u16string connectionString(const std::filesystem::path& file,
                                const std::u16string& password = kPassword) {
    const std::u8string path = file.u8string();
    std::u16string quoted;
    for (const char16_t c : jet::utf16FromUtf8(std::string(path.begin(), path.end()))) {
        quoted += c;
        if (c == u'"') quoted += u'"';
    }
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + quoted +
           u"\";Jet OLEDB:Database Password=" + password + u";Locale Identifier=2052;";
}

// Gives the error's text, or "<opened>" when there was none, so a caller can compare either
// outcome as a string. Exceptions of other types pass through and fail the test.
std::string openError(const std::u16string& text) {
    db::Connection connection;
    connection.setConnectionString(text);
    try {
        connection.open();
    } catch (const db::Error& error) {
        return error.what();
    }
    return "<opened>";
}

// A table whose rows carry a TAG so that each result order can be read off as one string.
class QueryTest : public testing::Test {
  protected:
    // The file has to be written before the connection opens it. The rows are chosen for sorting:
    // N has two nulls and the value 3 twice, and Name has a null, an empty text and two spellings
    // that differ in case alone.
    void SetUp() override {
        jet::NewTable table{
            u"Items", {longColumn(u"N"), textColumn(u"Name", 20), memoColumn(u"Tag")}, {}};
        auto row = [&](jet::Value n, jet::Value name, const char16_t* tag) {
            table.rows.push_back({std::move(n), std::move(name), std::u16string(tag)});
        };
        row(std::int64_t{3}, std::u16string(u"beta"), u"a");
        row(kNull, std::u16string(u""), u"b");
        row(std::int64_t{-7}, std::u16string(u"Alpha"), u"c");
        row(std::int64_t{3}, kNull, u"d");
        row(std::int64_t{10}, std::u16string(u"alpha"), u"e");
        row(kNull, std::u16string(u"Gamma"), u"f");
        testsupport::writeTable(file(), table, kPassword);
        connection.setConnectionString(connectionString(file()));
        connection.open();
    }

    std::filesystem::path file() const { return folder.path() / "items.mdb"; }

    // Uses a fresh query for each command, so no position or order carries over from an earlier
    // one. The column was created as "Tag" and is asked for as "TAG", which also exercises the
    // lookup without regard to case.
    std::string tags(const std::u16string& command) {
        db::Query query;
        query.setConnection(&connection);
        query.setCommandText(command);
        query.open();
        std::string result;
        for (query.first(); !query.eof(); query.next()) {
            result += jet::utf8FromUtf16(query.fieldByName(u"TAG").asText());
        }
        return result;
    }

    // Declared before the connection, so it is destroyed after it and the file's folder outlives
    // the open connection.
    testsupport::TempFolder folder;
    db::Connection connection;
};

// By N the nulls b and f come first, then -7 (c), 3 (a, d) and 10 (e); compared as text, 10 would
// come before 3. Descending is not the plain reverse, which would be "edacfb": rows with equal
// values keep their stored order, so a still precedes d and b precedes f.
TEST_F(QueryTest, OrderByTypedValueWithNullsAndStableTies) {
    EXPECT_EQ(tags(u"SELECT * FROM Items"), "abcdef");
    EXPECT_EQ(tags(u"SELECT * FROM Items ORDER BY N"), "bfcade");
    EXPECT_EQ(tags(u"select * from [ITEMS] order by [n] asc;"), "bfcade");
    EXPECT_EQ(tags(u"SELECT * FROM Items ORDER BY N DESC"), "eadcbf");
    // Texts ignore ASCII case; the empty text sorts after null and before every other text.
    EXPECT_EQ(tags(u"SELECT * FROM Items ORDER BY name"), "dbceaf");
    EXPECT_EQ(tags(u"SELECT * FROM Items ORDER BY name DESC"), "facebd");
}

TEST_F(QueryTest, FieldsByNameTellNullFromEmpty) {
    db::Query query;
    query.setConnection(&connection);
    query.setCommandText(u"SELECT * FROM Items");
    query.open();
    // No first() is needed, since open() already stands on the first row.
    query.next();  // second stored row: N null, Name empty
    EXPECT_TRUE(query.fieldByName(u"n").isNull());
    EXPECT_FALSE(query.fieldByName(u"NAME").isNull());
    EXPECT_EQ(query.fieldByName(u"Name").asText(), u"");
    // A null has no integer, although its text reads as empty.
    EXPECT_THROW(query.fieldByName(u"n").asInteger(), db::Error);
    query.first();
    EXPECT_EQ(query.fieldByName(u"N").asInteger(), 3);
    // Two fields held at once stay what they were asked for.
    const db::Field n = query.fieldByName(u"N");
    // The second lookup must not redirect the field already held, as it would if both shared one
    // buffer inside the query.
    const db::Field name = query.fieldByName(u"Name");
    EXPECT_EQ(n.asText(), u"3");
    EXPECT_EQ(name.asText(), u"beta");
}

TEST_F(QueryTest, FieldByIndexFollowsTheCurrentRow) {
    db::Query query;
    query.setConnection(&connection);
    query.setCommandText(u"SELECT * FROM Items ORDER BY N");
    query.open();
    EXPECT_EQ(query.recordCount(), 6u);
    // Looked up once before the loop; the index stays valid for each row while the query is open.
    const std::size_t tag = query.fieldIndex(u"tag");
    const std::size_t n = query.fieldIndex(u"N");
    std::string tags;
    for (query.first(); !query.eof(); query.next()) {
        const db::Field field = query.field(tag);
        // Stops the test here if there is no text, because the lines below dereference the
        // optional.
        ASSERT_TRUE(field.storedText().has_value());
        EXPECT_EQ(*field.storedText(), field.asText());
        EXPECT_FALSE(query.field(n).storedText().has_value());  // not a text column
        tags += jet::utf8FromUtf16(*field.storedText());
    }
    EXPECT_EQ(tags, "bfcade");
    EXPECT_THROW(query.field(tag), db::Error);  // past the end
    query.first();
    // The table has three columns, so 3 is the first index out of range. The first() above makes
    // the row valid again, leaving the index as the cause.
    EXPECT_THROW(query.field(3), db::Error);
    EXPECT_THROW(query.fieldIndex(u"QUESTION"), db::Error);
    query.close();
    // A closed query counts zero rows instead of raising, unlike the field lookups below.
    EXPECT_EQ(query.recordCount(), 0u);
    EXPECT_THROW(query.fieldIndex(u"N"), db::Error);
    EXPECT_THROW(query.field(n), db::Error);
}

TEST_F(QueryTest, UnknownFieldAndEndOfRowsRaise) {
    db::Query query;
    query.setConnection(&connection);
    query.setCommandText(u"SELECT * FROM Items");
    query.open();
    try {
        query.fieldByName(u"QUESTION");
        FAIL();
    } catch (const db::Error& error) {
        EXPECT_NE(std::string(error.what()).find("“QUESTION”"), std::string::npos);
    }
    while (!query.eof()) query.next();
    // Another step at the end must neither raise nor wrap round to the first row.
    query.next();  // stays past the end
    EXPECT_TRUE(query.eof());
    EXPECT_THROW(query.fieldByName(u"N"), db::Error);
    query.close();
    // A closed query reports its end, so a loop on eof() stops at once.
    EXPECT_TRUE(query.eof());
    EXPECT_THROW(query.fieldByName(u"N"), db::Error);
}

TEST_F(QueryTest, CommandErrorsRaise) {
    // Each command is paired with a part of the message it must raise. An empty part is found in
    // any message, so the unknown table is checked for the error alone.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"SELECT * FROM Items ORDER BY Missing", "“Missing”"},
        {u"SELECT * FROM Nowhere", ""},
        {u"SELECT * FROM Items; DROP TABLE Items", "无效的 SQL 命令"},
        {u"SELECT * FROM MSysObjects WHERE 1=1", "无效的 SQL 命令"},
    };
    for (const auto& [command, expected] : cases) {
        db::Query query;
        query.setConnection(&connection);
        query.setCommandText(command);
        try {
            query.open();
            ADD_FAILURE() << jet::utf8FromUtf16(command);
        } catch (const db::Error& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
        // A failed open() must leave the query closed, not half loaded.
        EXPECT_FALSE(query.isOpen());
    }
    EXPECT_EQ(tags(u"SELECT * FROM Items"), "abcdef");  // the connection still serves
}

TEST_F(QueryTest, QueryNeedsAnOpenConnection) {
    // Tried first with no connection at all, then with one that was never opened.
    db::Query query;
    query.setCommandText(u"SELECT * FROM Items");
    EXPECT_THROW(query.open(), db::Error);
    db::Connection closed;
    query.setConnection(&closed);
    EXPECT_THROW(query.open(), db::Error);
    EXPECT_THROW(connection.open(), db::Error);  // already open
}

TEST(Connection, WrongPasswordIsRefusedWithTheEngineMessage) {
    testsupport::TempFolder folder;
    const auto file = folder.path() / "p.mdb";
    testsupport::writeTable(file, {u"T", {longColumn(u"ID")}, {{std::int64_t{1}}}}, u"Right");
    // Differs from the real password in the case of one letter, so the comparison must be exact.
    EXPECT_EQ(openError(connectionString(file, u"right")), "不是有效的密码。");
    EXPECT_EQ(openError(connectionString(file, u"")), "不是有效的密码。");
    EXPECT_EQ(openError(connectionString(file, u"Right")), "<opened>");
}

TEST(Connection, MissingFileIsNamed) {
    // The semicolon and quotes check that the message shows the path as it is on disk, without the
    // doubled quotes of the connection string. No file is written here.
    testsupport::TempFolder folder("诗词;\"x\"");
    const auto file = folder.path() / "db21.mdb";
    const std::string message = openError(connectionString(file));
    const std::u8string path = file.u8string();
    EXPECT_NE(message.find(std::string(path.begin(), path.end())), std::string::npos) << message;
    EXPECT_NE(openError(connectionString(folder.path())), "<opened>");  // a folder
}

TEST(Connection, PathWithSemicolonsAndQuotesOpens) {
    // Without working quotes the name would break into a second Data Source key. The last
    // character takes two UTF-16 units, so the path must also survive surrogate pairs.
    testsupport::TempFolder folder("a;Data Source=b;\"c\" \U00020000");
    const auto file = folder.path() / "db21.mdb";
    testsupport::writeTable(file, {u"T", {longColumn(u"ID")}, {{std::int64_t{1}}}}, kPassword);
    EXPECT_EQ(openError(connectionString(file)), "<opened>");
}

TEST(Connection, DamagedFilesRaiseInsteadOfCrashing) {
    testsupport::TempFolder folder;
    jet::WriteOptions options;
    options.password = kPassword;
    // Builds the file in memory, so that each damaged copy starts from the same good bytes.
    const std::vector<std::uint8_t> good = jet::buildDatabase(
        {u"T", {longColumn(u"ID"), memoColumn(u"Q")}, {{std::int64_t{1}, std::u16string(u"q")}}},
        options);
    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.push_back({});  // empty file
    damaged.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 100));
    // Cuts off the last 4096 bytes, one page of the file, and leaves its beginning intact.
    damaged.push_back(std::vector<std::uint8_t>(good.begin(), good.end() - 4096));
    damaged.push_back(std::vector<std::uint8_t>(8192, 0xAB));  // garbage
    auto wrongVersion = good;
    // Changes one byte and keeps the length, so the size cannot give the damage away.
    wrongVersion[0x14] = 9;
    damaged.push_back(wrongVersion);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const auto file = folder.path() / ("d" + std::to_string(i) + ".mdb");
        testsupport::writeBytes(file, damaged[i]);
        db::Connection connection;
        connection.setConnectionString(connectionString(file));
        // Opening and querying share one try, because damage may show at either step; either is
        // accepted as long as it is a db::Error with a message. Sorting by ID also makes the query
        // read the stored values.
        try {
            connection.open();
            db::Query query;
            query.setConnection(&connection);
            query.setCommandText(u"SELECT * FROM T ORDER BY ID");
            query.open();
            ADD_FAILURE() << "damaged file " << i << " read without an error";
        } catch (const db::Error& error) {
            EXPECT_FALSE(std::string(error.what()).empty()) << i;
        }
    }
}

}  // namespace
