// Access 97 (Jet 3) files, assembled byte by byte: 2 KiB pages, one-byte row counts and offsets
// with the jump table, long values, texts in the database's code page, the unmasked password
// and encoded pages.
#include <gtest/gtest.h>

#include "engine/jet_database.h"
#include "hand_built_file.h"

namespace {

using jet::ColumnType;
using jet::Value;
using jettest::Bytes;
using jettest::Column;
using jettest::concat;
using jettest::HandBuiltFile;
using jettest::inlineLongValue;
using jettest::kLongValueOwner;
using jettest::le32;
using jettest::makeJet3Row;
using jettest::pointer;

// Wraps the text in a Value so that it compares directly with a cell; a default-made Value()
// stands for null in the expected rows.
Value text(const std::u16string& s) { return s; }
Value integer(std::int64_t v) { return v; }

// ID Long (fixed), Flag Boolean, Name Text(50), Note Memo.
const std::vector<Column> kColumns = {
    {u"ID", ColumnType::Long, 0, true, 0, 0, 4},
    {u"Flag", ColumnType::Boolean, 1, true, 0, 0, 1},
    {u"Name", ColumnType::Text, 2, false, 0, 0, 50},
    {u"Note", ColumnType::Memo, 3, false, 1, 0, 0},
};

// Builds a row for kColumns: ID is the fixed part, Name and Note the variable parts. `set` lists
// the columns whose bit is on in the row's mask: {0, 2, 3} means ID, Name and Note are present and
// Flag is false.
Bytes row(std::uint32_t id, const Bytes& name, const Bytes& note, std::vector<int> set) {
    return makeJet3Row(4, le32(id), {name, note}, set);
}

// The file image is made only here, from the options given, so a test must set the code page,
// password or key before the call.
jet::Table readTable(const HandBuiltFile& file, HandBuiltFile::Options options = {},
                     const std::u16string& password = u"") {
    return jet::Database::fromBytes(file.bytes(options), password).readTable(u"T");
}

TEST(ReaderJet3, RowsOfEveryShapeInTheWesternCodePage) {
    HandBuiltFile file(jet::kJet3);
    // 0xE4 is a single byte for ä, so the text is 7 bytes and 7 characters. No code page is set in
    // this test; the default has to be the Western one.
    const Bytes umsaetze = {'U', 'm', 's', 0xE4, 't', 'z', 'e'};  // "Umsätze" in 1252
    file.addTable(u"T", kColumns,
                  {{{row(1, umsaetze, inlineLongValue({'m', 0xE9, 'm', 'o'}), {0, 1, 2, 3})},
                    {row(2, {}, {}, {0})},                     // nulls, Boolean false
                    {makeJet3Row(2, le32(3), {}, {0, 1})}}});  // written before Name existed
    const jet::Table table = readTable(file);
    ASSERT_EQ(table.columns().size(), 4u);
    EXPECT_EQ(table.columns()[2].name, u"Name");
    EXPECT_EQ(table.columns()[2].length, 50);
    ASSERT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.row(0),
              (std::vector<Value>{integer(1), true, text(u"Umsätze"), text(u"mémo")}));
    // The same cleared bit means different things by type: Flag reads as false, while Name and
    // Note read as null.
    EXPECT_EQ(table.row(1), (std::vector<Value>{integer(2), false, Value(), Value()}));
    // This row declares two columns, so Name and Note lie beyond its count and read as null, while
    // the bit of Flag is set and gives true.
    EXPECT_EQ(table.row(2), (std::vector<Value>{integer(3), true, Value(), Value()}));
}

TEST(ReaderJet3, ChineseTextInCodePage936AndBytesThatAreNoCharacter) {
    HandBuiltFile file(jet::kJet3);
    const Bytes poem = {0xB4, 0xB2, 0xC7, 0xB0, 0xC3, 0xF7, 0xD4, 0xC2, 0xB9, 0xE2};  // 床前明月光
    const Bytes yi = {0xD2, 0xBB};                                                    // 一
    // A lead byte with nothing after it: only that byte is lost.
    const Bytes cut = {'A', 0xD2, 0xBB, 0xB4};
    file.addTable(u"T", kColumns,
                  {{{row(1, poem, inlineLongValue(yi), {0, 2, 3})},
                    {row(2, cut, inlineLongValue({}), {0, 2, 3})}}});
    HandBuiltFile::Options options;
    // Without this the same bytes would be decoded in the default code page, two characters for
    // each Chinese one.
    options.codePage = 936;
    const jet::Table table = readTable(file, options);
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.value(0, 2), text(u"床前明月光"));
    EXPECT_EQ(table.value(0, 3), text(u"一"));
    // 'A' is one byte, D2 BB pairs up to 一, and the lone B4 at the end becomes U+FFFD.
    EXPECT_EQ(table.value(1, 2), text(u"A一\uFFFD"));
    // The bit of Note is set but its value has no bytes: that is an empty text, not null.
    EXPECT_EQ(table.value(1, 3), text(u""));
}

// Offsets past 255 are carried by the jump table: one jump byte per 256 bytes of row, holding
// the first offset entry at or past its boundary, the last one a dummy when no entry reaches it.
TEST(ReaderJet3, OffsetsPastOneByteComeFromTheJumpTable) {
    const std::vector<Column> columns = {{u"ID", ColumnType::Long, 0, true, 0, 0, 4},
                                         {u"A", ColumnType::Text, 1, false, 0, 0, 255},
                                         {u"B", ColumnType::Text, 2, false, 1, 0, 255}};
    // One count byte and four ID bytes put A at offset 5. For 250 and 360, B starts at 255 and
    // ends at 615, past two multiples of 256; for 10 and 20 the data ends at 35, and for 0 and 245
    // at 250, just below the first.
    const struct {
        std::size_t a, b;
    } cases[] = {{250, 360}, {200, 360}, {10, 20}, {0, 245}, {250, 0}, {255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        // Different letters make a boundary that is off by one visible in the comparison.
        const Bytes a(c.a, 'A');
        const Bytes b(c.b, 'B');
        HandBuiltFile file(jet::kJet3);
        file.addTable(u"T", columns, {{{makeJet3Row(3, le32(7), {a, b}, {0, 1, 2})}}});
        const jet::Table table = readTable(file);
        ASSERT_EQ(table.rowCount(), 1u);
        EXPECT_EQ(table.value(0, 1), text(std::u16string(c.a, u'A')));
        // In two cases B holds 360 characters although the column is declared with 255: the stored
        // offsets decide the length, not the definition.
        EXPECT_EQ(table.value(0, 2), text(std::u16string(c.b, u'B')));
    }
}

TEST(ReaderJet3, LongValuesInOneRowAndChainedOverTwoKiBPages) {
    const Bytes longText(5000, 'x');
    // 5000 bytes are split into 2000, 2000 and 1000, so each part fits a 2048-byte page together
    // with its 4-byte link.
    const Bytes part1(longText.begin(), longText.begin() + 2000);
    const Bytes part2(longText.begin() + 2000, longText.begin() + 4000);
    const Bytes part3(longText.begin() + 4000, longText.end());
    HandBuiltFile file(jet::kJet3);
    // All pages are reserved first, because the rows and links written below contain the numbers
    // of pages that are filled later.
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t data = file.newPage();
    const std::uint32_t lval1 = file.newPage();
    const std::uint32_t lval2 = file.newPage();
    const std::uint32_t lval3 = file.newPage();
    // Each chained part begins with the pointer to the next one, and 0 ends the chain on lval3.
    // The second row here, "one", is a complete value and carries no link.
    file.setDataPage(lval1, kLongValueOwner,
                     {{concat({le32(pointer(lval2, 0)), part1})}, {{'o', 'n', 'e'}}});
    file.setDataPage(lval2, kLongValueOwner, {{concat({le32(pointer(lval3, 0)), part2})}});
    file.setDataPage(lval3, kLongValueOwner, {{concat({le32(0), part3})}});
    // The reference holds a length word, a pointer and a zero. The flag 0x40000000 beside length 3
    // marks a value kept in one row; the chain below has the bare length 5000.
    const Bytes oneRow = concat({le32(3 | 0x40000000u), le32(pointer(lval1, 1)), le32(0)});
    const Bytes chain = concat({le32(5000), le32(pointer(lval1, 0)), le32(0)});
    file.setDataPage(data, tdef,
                     {{row(1, {'a'}, oneRow, {0, 2, 3})}, {row(2, {'b'}, chain, {0, 2, 3})}});
    // The inline map lists the data page that belongs to the table, and the catalog row added next
    // ties the name T to this definition page.
    file.setTableDef(tdef, kColumns, 2, file.addInlineMap({data}), 2);
    file.addCatalogRow(tdef, u"T", 1, 0);
    const jet::Table table = readTable(file);
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.value(0, 3), text(u"one"));
    EXPECT_EQ(table.value(1, 3), text(std::u16string(5000, u'x')));
}

TEST(ReaderJet3, PasswordWithoutDateMaskAndEncodedPages) {
    HandBuiltFile file(jet::kJet3);
    file.addTable(u"T", kColumns, {{{row(1, {'o', 'k'}, {}, {0, 2})}}});
    HandBuiltFile::Options options;
    options.password = u"abc";
    options.databaseKey = 0xA7E0C0FE;
    EXPECT_EQ(readTable(file, options, u"abc").value(0, 2), text(u"ok"));
    try {
        // Same length and only the last letter differs, so a check of the length or the first
        // letters would not be enough.
        readTable(file, options, u"abd");
        FAIL() << "opened with a wrong password";
    } catch (const jet::Error& error) {
        EXPECT_STREQ(error.what(), "不是有效的密码。");
    }
    // The stored bytes are the password itself, under the header's fixed obscuring only.
    const Bytes bytes = file.bytes(options);
    // 'a' is 0x61, so the stored byte is 0x61 ^ 0x86 = 0xE7; a further mask over the password
    // would change it.
    EXPECT_EQ(bytes[0x42], 'a' ^ 0x86);
}

}  // namespace
