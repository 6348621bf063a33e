// The query's shortcuts for a bank's load, storedInteger() and storedText(), give what field()
// gives wherever they give anything, on a table with a column of every kind an ID or a text
// might be stored in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/db_connection.h"
#include "db/db_query.h"
#include "system/byteorder/byte_order.h"
#include "tests/engine/hand_built_file.h"
#include "tests/support/temp_database.h"

namespace {

using jet::ColumnType;
using jettest::Bytes;
using jettest::concat;
using jettest::le16;
using jettest::le32;
using jettest::le64;
using jettest::makeRow;
using jettest::utf16;

// For the fixed columns the last two numbers are the offset and size within the row's fixed area:
// 0+1, 1+2, 3+4, 7+8 and 15+8, 23 bytes in all. The test below relies on this order, since it
// picks columns by index.
const std::vector<jettest::Column> kColumns = {
    {u"Byte", ColumnType::Byte, 0, true, 0, 0, 1},
    {u"Int", ColumnType::Integer, 1, true, 0, 1, 2},
    {u"Long", ColumnType::Long, 2, true, 0, 3, 4},
    {u"Money", ColumnType::Currency, 3, true, 0, 7, 8},
    {u"Double", ColumnType::Double, 4, true, 0, 15, 8},
    {u"Flag", ColumnType::Boolean, 5, true, 0, 0, 0},
    {u"Text", ColumnType::Text, 6, false, 0, 0, 510},
};

// Lays the values end to end in the order and widths that kColumns declares; changing one side
// alone would make the columns read each other's bytes.
Bytes fixedArea(std::uint8_t byte, std::int16_t integer, std::int32_t longValue, std::int64_t money,
                double real) {
    Bytes dbl(8);
    byteorder::storeF64(dbl.data(), real);
    return concat({{byte},
                   le16(static_cast<std::uint16_t>(integer)),
                   le32(static_cast<std::uint32_t>(longValue)),
                   le64(static_cast<std::uint64_t>(money)),
                   dbl});
}

TEST(QueryStoredValues, ShortcutsAgreeWithFields) {
    // Indexes of the columns that hold a value in a row; a column left out of the list is null.
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6};
    const Bytes values =
        makeRow(7, fixedArea(200, -12345, -2000000000, 120000, 7.0), {utf16(u"静夜思")}, all);
    // Currency of a fraction, a whole double, an empty text.
    const Bytes others = makeRow(7, fixedArea(0, 0, 0, 123450, -3.0), {{}}, all);
    // The 23 zero bytes are still there, so a shortcut that skipped the null check would give 0
    // instead of nothing.
    const Bytes nulls = makeRow(7, Bytes(23, 0), {{}}, {});
    jettest::HandBuiltFile file;
    file.addTable(u"Kinds", kColumns, {{{values}, {others}, {nulls}}});
    testsupport::TempFolder folder;
    const auto path = folder.path() / "kinds.mdb";
    testsupport::writeBytes(path, file.bytes());

    db::Connection connection;
    const std::u8string utf8 = path.u8string();
    std::u16string source;
    for (const char8_t c : utf8) source += static_cast<char16_t>(c);  // the folder is ASCII
    connection.setConnectionString(u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + source +
                                   u"\";Jet OLEDB:Database Password=;");
    connection.open();
    db::Query query;
    // The query is given the connection's address, so the connection is declared first and
    // destroyed last.
    query.setConnection(&connection);
    query.setCommandText(u"SELECT * FROM Kinds");
    query.open();

    std::vector<std::optional<std::int32_t>> integers;
    for (query.first(); !query.eof(); query.next()) {
        for (std::size_t c = 0; c < kColumns.size(); ++c) {
            const db::Field field = query.field(c);
            const auto number = query.storedInteger(c);
            // Compared just where the shortcut gives a number; the check of has_value() below pins
            // down where it must give one.
            if (number) {
                EXPECT_EQ(*number, field.asInteger()) << c;
            }
            const bool whole = !field.isNull() && (c <= 2);  // Byte, Integer, Long
            EXPECT_EQ(number.has_value(), whole) << c;       // never Currency, Double, Boolean
            // Compares the optionals themselves, so both sides must also agree on giving nothing
            // for nulls and for columns that hold no text.
            EXPECT_EQ(query.storedText(c), field.storedText()) << c;
            if (c == 3) integers.push_back(number);
        }
    }
    // Three empty entries also prove that the loop visited all three rows, as an empty result set
    // would otherwise pass unnoticed.
    EXPECT_EQ(integers, (std::vector<std::optional<std::int32_t>>(3)));  // 12 as a field only
    EXPECT_THROW(query.storedInteger(0), db::Error);                     // past the end, as field()
    EXPECT_THROW(query.storedText(6), db::Error);
    // Back on a valid row, so that the error below can come from the column index alone.
    query.first();
    EXPECT_THROW(query.storedInteger(kColumns.size()), db::Error);
    query.close();
    EXPECT_THROW(query.storedText(0), db::Error);
}

}  // namespace
