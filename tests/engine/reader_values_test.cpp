// Decoding: every column type, nulls, row flags, long values, text forms, maps and long
// table definitions, on files assembled byte by byte.
#include <gtest/gtest.h>

#include "all_types_file.h"
#include "engine/jet_database.h"
#include "engine/text/text_codec.h"
#include "hand_built_file.h"

namespace {

using jet::ColumnType;
using jet::Value;
using jettest::Bytes;
using jettest::chainLongValue;
using jettest::Column;
using jettest::concat;
using jettest::HandBuiltFile;
using jettest::inlineLongValue;
using jettest::kLongValueOwner;
using jettest::le32;
using jettest::makeJet3Row;
using jettest::makeRow;
using jettest::pointer;
using jettest::rowLongValue;
using jettest::Slot;
using jettest::utf16;

jet::Table readOnlyTable(const HandBuiltFile& file, const std::u16string& name) {
    return jet::Database::fromBytes(file.bytes(), u"").readTable(name);
}

Value text(const std::u16string& s) { return s; }
Value bytes(const Bytes& b) { return b; }
Value integer(std::int64_t v) { return v; }

TEST(ReaderValues, EveryColumnTypeAndRowShapeDecodes) {
    const jet::Table table =
        jet::Database::fromBytes(jettest::allTypesFile(), u"").readTable(u"All");

    ASSERT_EQ(table.columns().size(), 15u);
    for (std::size_t c = 0; c < 15; ++c) EXPECT_EQ(table.columns()[c].number, c);
    EXPECT_EQ(table.columns()[0].name, u"Flag");
    EXPECT_EQ(table.columns()[14].name, u"Memo");
    EXPECT_EQ(table.columns()[9].precision, 18);
    EXPECT_EQ(table.columns()[9].scale, 4);
    EXPECT_EQ(table.columns()[12].length, 510);

    Bytes guid;
    for (int i = 0; i < 16; ++i) guid.push_back(static_cast<std::uint8_t>(i * 17));
    jet::Numeric expectedNumeric;
    expectedNumeric.negative = true;
    expectedNumeric.words[2] = 1;
    expectedNumeric.words[3] = 2;
    expectedNumeric.scale = 4;
    const std::vector<Value> expected = {true,
                                         integer(200),
                                         integer(-12345),
                                         integer(-2000000000),
                                         integer(-123456789),
                                         1.5,
                                         -2.25,
                                         45000.75,
                                         bytes(guid),
                                         expectedNumeric,
                                         bytes({9, 8, 7, 6}),
                                         bytes({0, 1, 2, 0xFF}),
                                         text(u"Hi你"),
                                         bytes({1, 2, 3}),
                                         text(u"静夜思")};
    ASSERT_EQ(table.rowCount(), 4u);  // the deleted row is passed by
    EXPECT_EQ(table.row(0), expected);

    // Null everywhere except Boolean, which is never null.
    EXPECT_EQ(table.value(1, 0), Value(false));
    for (std::size_t c = 1; c < 15; ++c) EXPECT_TRUE(table.isNull(1, c)) << c;

    // A set bit with nothing stored is an empty value, not null.
    EXPECT_EQ(table.value(2, 11), bytes({}));
    EXPECT_EQ(table.value(2, 12), text(u""));
    EXPECT_TRUE(table.isNull(2, 13));
    EXPECT_EQ(table.value(2, 14), text(u""));

    // The row behind the overflow pointer, its memo in a long-value row of its own.
    EXPECT_EQ(table.value(3, 0), Value(false));
    for (std::size_t c = 1; c < 14; ++c) EXPECT_TRUE(table.isNull(3, c)) << c;
    EXPECT_EQ(table.value(3, 14), text(u"长值行"));

    // The shortcuts that skip building a Value agree with value() on every cell: a whole number
    // of an integer type as stored (Currency in ten-thousandths), a text as a view.
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        for (std::size_t c = 0; c < 15; ++c) {
            const Value value = table.value(r, c);
            const auto* number = std::get_if<std::int64_t>(&value);
            EXPECT_EQ(table.storedInteger(r, c), number ? std::optional(*number) : std::nullopt)
                << r << ", " << c;
            const auto* words = std::get_if<std::u16string>(&value);
            EXPECT_EQ(table.textView(r, c),
                      words ? std::optional<std::u16string_view>(*words) : std::nullopt)
                << r << ", " << c;
        }
    }
}

TEST(ReaderValues, ColumnsMissingFromOlderRowsAreNull) {
    const std::vector<Column> columns = {{u"A", ColumnType::Long, 0, true, 0, 0, 4},
                                         {u"B", ColumnType::Text, 1, false, 0, 0, 20},
                                         {u"C", ColumnType::Text, 2, false, 1, 0, 20},
                                         {u"D", ColumnType::Long, 9, true, 0, 4, 4}};
    // Written when the table had only A and B: two stored columns, one variable field.
    const Bytes old = makeRow(2, le32(5), {utf16(u"b")}, {0, 1});
    const Bytes now =
        makeRow(10, concat({le32(6), le32(7)}), {utf16(u"b"), utf16(u"c")}, {0, 1, 2, 9});
    HandBuiltFile file;
    file.addTable(u"T", columns, {{{old}, {now}}});
    const auto table = readOnlyTable(file, u"T");
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.row(0), (std::vector<Value>{integer(5), text(u"b"), {}, {}}));
    EXPECT_EQ(table.row(1), (std::vector<Value>{integer(6), text(u"b"), text(u"c"), integer(7)}));
}

TEST(ReaderValues, DeletedRowsAreSkippedAndOverflowRowsFollowed) {
    const std::vector<Column> columns = {{u"ID", ColumnType::Long, 0, true, 0, 0, 4}};
    const auto row = [](std::uint32_t id) { return makeRow(1, le32(id), {}, {0}, false); };
    HandBuiltFile file;
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t a = file.newPage();
    const std::uint32_t b = file.newPage();
    file.setDataPage(a, tdef,
                     {{row(1)},
                      {row(99), 0xC000},              // deleted
                      {le32(pointer(b, 0)), 0x4000},  // moved to b/0
                      {le32(pointer(b, 2)), 0x4000},  // moved twice: b/2, then b/3
                      {row(5)}});
    file.setDataPage(b, tdef,
                     {{row(3), 0x8000},  // targets carry the deleted flag: seen only once
                      {row(6)},
                      {le32(pointer(b, 3)), 0xC000},
                      {row(4), 0x8000}});
    file.setTableDef(tdef, columns, 0, file.addInlineMap({a, b}), 6);
    file.addCatalogRow(tdef, u"T", 1, 0);
    const auto table = readOnlyTable(file, u"T");
    std::vector<Value> ids;
    for (std::size_t r = 0; r < table.rowCount(); ++r) ids.push_back(table.value(r, 0));
    EXPECT_EQ(ids,
              (std::vector<Value>{integer(1), integer(3), integer(4), integer(5), integer(6)}));
}

TEST(ReaderValues, LongValuesInAllThreeKinds) {
    const std::vector<Column> columns = {{u"ID", ColumnType::Long, 0, true, 0, 0, 4},
                                         {u"Memo", ColumnType::Memo, 1, false, 0, 0, 0},
                                         {u"Ole", ColumnType::OLE, 2, false, 1, 0, 0}};
    // A memo of 3000 units with a zero low byte and a non-BMP pair, split over three chained
    // rows on two pages (the pair straddles a chunk boundary).
    std::u16string longText;
    for (int i = 0; i < 3000; ++i) longText += u"一丁"[i % 2];
    longText[999] = 0xD840;
    longText[1000] = 0xDC0B;
    const Bytes longBytes = utf16(longText);
    const Bytes part1(longBytes.begin(), longBytes.begin() + 1999);
    const Bytes part2(longBytes.begin() + 1999, longBytes.begin() + 4000);
    const Bytes part3(longBytes.begin() + 4000, longBytes.end());

    HandBuiltFile file;
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t data = file.newPage();
    const std::uint32_t lval1 = file.newPage();
    const std::uint32_t lval2 = file.newPage();
    const Bytes blob = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
    file.setDataPage(lval1, kLongValueOwner,
                     {{concat({le32(pointer(lval2, 0)), part1})},
                      {concat({le32(0), part3, Bytes(7, 0xEE)})},  // over-long last chunk: cut
                      {concat({utf16(u"一行"), Bytes(5, 0xAA)})},  // one-row value, padded
                      {blob}});
    // The chain's last piece points back to the first: harmless once the value is complete.
    file.setDataPage(lval2, kLongValueOwner, {{concat({le32(pointer(lval1, 1)), part2})}});
    const auto total = static_cast<std::uint32_t>(longBytes.size());
    file.setDataPage(
        data, tdef,
        {{makeRow(3, le32(1), {inlineLongValue(utf16(u"短")), inlineLongValue({7})}, {0, 1, 2})},
         {makeRow(3, le32(2),
                  {rowLongValue(4, pointer(lval1, 2)), rowLongValue(6, pointer(lval1, 3))},
                  {0, 1, 2})},
         {makeRow(3, le32(3), {chainLongValue(total, pointer(lval1, 0)), {}}, {0, 1})}});
    file.setTableDef(tdef, columns, 2, file.addInlineMap({data}), 3);
    file.addCatalogRow(tdef, u"T", 1, 0);

    const auto table = readOnlyTable(file, u"T");
    ASSERT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.value(0, 1), text(u"短"));
    EXPECT_EQ(table.value(0, 2), bytes({7}));
    EXPECT_EQ(table.value(1, 1), text(u"一行"));
    EXPECT_EQ(table.value(1, 2), bytes(blob));
    EXPECT_EQ(table.value(2, 1), text(longText));
    EXPECT_TRUE(table.isNull(2, 2));
}

TEST(ReaderValues, ReferenceUsageMapAndForeignPagesInMaps) {
    const std::vector<Column> columns = {{u"ID", ColumnType::Long, 0, true, 0, 0, 4}};
    const auto row = [](std::uint32_t id) { return makeRow(1, le32(id), {}, {0}, false); };
    HandBuiltFile file;
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t lval = file.newPage();
    const std::uint32_t p1 = file.newPage();
    const std::uint32_t foreign = file.newPage();
    const std::uint32_t p2 = file.newPage();
    file.setDataPage(lval, kLongValueOwner, {{row(100)}});
    file.setDataPage(p1, tdef, {{row(1)}, {row(2)}});
    file.setDataPage(foreign, 2, {{row(200)}});
    file.setDataPage(p2, tdef, {{row(3)}});
    // The map also lists the definition, a long-value page and another table's page: a
    // reader that took them for rows would return 100, 200 or garbage.
    file.setTableDef(tdef, columns, 0, file.addReferenceMap({tdef, lval, p1, foreign, p2}), 3);
    file.addCatalogRow(tdef, u"T", 1, 0);
    const auto table = readOnlyTable(file, u"T");
    std::vector<Value> ids;
    for (std::size_t r = 0; r < table.rowCount(); ++r) ids.push_back(table.value(r, 0));
    EXPECT_EQ(ids, (std::vector<Value>{integer(1), integer(2), integer(3)}));
}

// A definition of 120 columns continues over two more pages, in either format.
struct LongDefinition {
    const char* label;
    bool jet3;
    std::u16string nameStem;  // Jet 3 stores names one byte a character: ASCII there
    bool referenceMap;
};

class ReaderLongDefinition : public testing::TestWithParam<LongDefinition> {};

TEST_P(ReaderLongDefinition, ColumnsAndRowReadWhole) {
    const LongDefinition& param = GetParam();
    std::vector<Column> columns;
    Bytes fixed;
    std::vector<int> set;
    for (std::uint16_t c = 0; c < 120; ++c) {
        std::u16string name = param.nameStem;
        name += static_cast<char16_t>(u'A' + c % 26);
        name += static_cast<char16_t>(u'A' + c / 26);
        columns.push_back(
            {name, ColumnType::Long, c, true, 0, static_cast<std::uint16_t>(4 * c), 4});
        fixed = concat({fixed, le32(c * 10u)});
        set.push_back(c);
    }
    HandBuiltFile file(param.jet3 ? jet::kJet3 : jet::kJet4);
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t second = file.newPage();
    const std::uint32_t third = file.newPage();
    const std::uint32_t data = file.newPage();
    file.setDataPage(data, tdef,
                     {{param.jet3 ? makeJet3Row(120, fixed, {}, set, false)
                                  : makeRow(120, fixed, {}, set, false)}});
    const std::uint32_t map =
        param.referenceMap ? file.addReferenceMap({data}) : file.addInlineMap({data});
    file.setTableDef(tdef, columns, 0, map, 1, {second, third});
    file.addCatalogRow(tdef, u"Wide", 1, 0);
    const auto table = readOnlyTable(file, u"Wide");
    ASSERT_EQ(table.columns().size(), 120u);
    EXPECT_EQ(table.columns()[119].name, columns[119].name);
    ASSERT_EQ(table.rowCount(), 1u);
    EXPECT_EQ(table.value(0, 119), integer(1190));
}

INSTANTIATE_TEST_SUITE_P(
    BothFormats, ReaderLongDefinition,
    testing::Values(LongDefinition{"Jet4", false, u"第" + std::u16string(30, u'列'), false},
                    LongDefinition{"Jet3", true, u"Column" + std::u16string(20, u'x'), true}),
    [](const testing::TestParamInfo<LongDefinition>& info) { return info.param.label; });

TEST(ReaderText, StoredFormsDecodeToTheSameUnits) {
    using jet::decodeText;
    const auto b = [](std::initializer_list<int> v) {
        Bytes out;
        for (int x : v) out.push_back(static_cast<std::uint8_t>(x));
        return out;
    };
    const auto unit = [](char16_t c) { return std::u16string(1, c); };
    struct Case {
        Bytes stored;
        std::u16string expected;
    };
    const Case cases[] = {
        {{}, u""},
        {b({0xFF, 0xFE}), u""},
        {b({0xFF, 0xFE, 'a', 'b'}), u"ab"},
        {b({0xFF, 0xFE, 'a', 0, 0x01, 0x4E, 0x40, 0xD8, 0x0B, 0xDC, 0, 'z'}), u"a丁\U0002000Bz"},
        {b({0xFF, 0xFE, 0, 'x'}), u""},                  // lone last byte of a two-byte unit
        {b({0xFF, 0xFE, 0, 0, 'q'}), u"q"},              // mode toggled twice
        {b({0xFF, 0xFE, 0xFE, 0xFF}), u"\u00FE\u00FF"},  // compressed U+FEFF-lookalike bytes
        {concat({b({0xFF, 0xFE, 0}), utf16(u"\uFEFF诗")}), u"\uFEFF诗"},
        {utf16(u"静夜思"), u"静夜思"},
        {concat({utf16(u"ab"), b({'c'})}), u"ab"},  // odd trailing byte dropped
        {utf16(std::u16string(u"a\0b", 3)), std::u16string(u"a\0b", 3)},
        {b({0x0B, 0xD8, 'x', 0}), u"\uFFFDx"},  // lone high surrogate
        {b({0x0B, 0xDC}), u"\uFFFD"},           // lone low surrogate
        // Longer texts are checked several units at a time: surrogates in any lane, and a pair
        // split across two groups.
        {utf16(u"abcde" + unit(0xDC00) + u"fgh"), u"abcde\uFFFDfgh"},
        {utf16(u"abc\U0002000Bdefgh"), u"abc\U0002000Bdefgh"},
        {utf16(u"abcdefg" + unit(0xD800)), u"abcdefg\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeText(c.stored), c.expected);
    }
}

// Plain texts are copied in blocks, the tail overlapping the last block: a lone surrogate is
// found at every position of texts of every length, the units right outside the surrogate
// range pass unchanged, and a pair survives wherever it falls.
TEST(ReaderText, PlainTextsOfEveryLengthFindEverySurrogate) {
    for (std::size_t length = 1; length <= 40; ++length) {
        std::u16string plain;
        for (std::size_t i = 0; i < length; ++i) plain += i % 2 ? u'\uD7FF' : u'\uE000';
        EXPECT_EQ(jet::decodeText(utf16(plain)), plain) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::u16string lone = plain;
            lone[at] = at % 2 ? char16_t{0xDFFF} : char16_t{0xD800};
            std::u16string expected = plain;
            expected[at] = u'\uFFFD';
            EXPECT_EQ(jet::decodeText(utf16(lone)), expected) << length << " at " << at;
            if (at + 1 < length) {
                std::u16string pair = plain;
                pair[at] = char16_t{0xD840};
                pair[at + 1] = char16_t{0xDC0B};
                EXPECT_EQ(jet::decodeText(utf16(pair)), pair) << length << " at " << at;
            }
        }
    }
}

}  // namespace
