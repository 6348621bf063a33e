/*
 * Builds, byte by byte, a database image with one table for testing the reader. fullRow encodes a
 * row with every column set, allTypesColumns describes where each value lies, and allTypesFile
 * places the rows, a deleted row and an overflow row on pages and registers the table. The column
 * offsets and the order of bytes in fullRow must agree, so a change to one needs the same change
 * in the other.
 */
#include "all_types_file.h"

#include "engine/jet_format.h"
#include "system/byteorder/byte_order.h"

namespace jettest {

namespace {

// The sum of the fixed column sizes: 1 + 2 + 4 + 8 + 4 + 8 + 8 + 16 + 17 + 4.
constexpr std::size_t kFixedBytes = 72;

Bytes fullRow() {
    Bytes single(4);
    byteorder::storeU32(single.data(), 0x3FC00000);  // 1.5f
    Bytes dbl(8), when(8);
    byteorder::storeF64(dbl.data(), -2.25);
    byteorder::storeF64(when.data(), 45000.75);
    Bytes guid;
    for (int i = 0; i < 16; ++i) guid.push_back(static_cast<std::uint8_t>(i * 17));
    // A sign byte, then four 32-bit words with the highest first: 1 and 2 make 2^32 + 2, which at
    // scale 4 and with the sign reads as -429496.7298.
    const Bytes numeric = concat({{0x80}, le32(0), le32(0), le32(1), le32(2)});
    // The values follow the offsets in allTypesColumns. Flag has no bytes here: it is true because
    // column 0 is in the list of set columns.
    const Bytes fixed = concat({{200},
                                le16(static_cast<std::uint16_t>(-12345)),
                                le32(static_cast<std::uint32_t>(-2000000000)),
                                le64(static_cast<std::uint64_t>(-123456789)),
                                single,
                                dbl,
                                when,
                                guid,
                                numeric,
                                {9, 8, 7, 6}});
    // Ordered by variable-column index, which is Bin, Text, Ole, Memo.
    const std::vector<Bytes> var = {
        {0, 1, 2, 0xFF},
        concat({{0xFF, 0xFE, 'H', 'i', 0}, utf16(u"你")}),  // compressed, then two-byte units
        inlineLongValue({1, 2, 3}),
        inlineLongValue(utf16(u"静夜思")),
    };
    std::vector<int> all;
    for (int c = 0; c < 15; ++c) all.push_back(c);
    return makeRow(15, fixed, var, all);
}

}  // namespace

// Each fixed offset is the previous one plus its size: Exact starts at 51 and takes 17 bytes, so
// Raw11 starts at 68.
const std::vector<Column>& allTypesColumns() {
    static const std::vector<Column> columns = {
        {u"Memo", jet::ColumnType::Memo, 14, false, 3, 0, 0},
        {u"Flag", jet::ColumnType::Boolean, 0, true, 0, 0, 0},
        {u"Byte", jet::ColumnType::Byte, 1, true, 0, 0, 1},
        {u"Int", jet::ColumnType::Integer, 2, true, 0, 1, 2},
        {u"Long", jet::ColumnType::Long, 3, true, 0, 3, 4},
        {u"Money", jet::ColumnType::Currency, 4, true, 0, 7, 8},
        {u"Single", jet::ColumnType::Single, 5, true, 0, 15, 4},
        {u"Double", jet::ColumnType::Double, 6, true, 0, 19, 8},
        {u"When", jet::ColumnType::DateTime, 7, true, 0, 27, 8},
        {u"Guid", jet::ColumnType::GUID, 8, true, 0, 35, 16},
        {u"Exact", jet::ColumnType::Numeric, 9, true, 0, 51, 17, 18, 4},
        {u"Raw11", jet::ColumnType::FixedBinary, 10, true, 0, 68, 4},
        {u"Bin", jet::ColumnType::Binary, 11, false, 0, 0, 255},
        {u"Text", jet::ColumnType::Text, 12, false, 1, 0, 510},
        {u"Ole", jet::ColumnType::OLE, 13, false, 2, 0, 0},
    };
    return columns;
}

Bytes allTypesFile() {
    HandBuiltFile file;
    // The pages are reserved first because the rows and the map refer to them by number.
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t data = file.newPage();
    const std::uint32_t moved = file.newPage();
    const std::uint32_t lval = file.newPage();
    const Bytes empty(kFixedBytes, 0);
    const Bytes nulls = makeRow(15, empty, {{}, {}, {}, {}}, {});
    // Ole is as empty as Bin, but is missing from the list of set columns, which makes it null.
    // Memo needs a long-value header even for no text.
    const Bytes empties = makeRow(15, empty, {{}, {}, {}, inlineLongValue({})}, {11, 12, 14});
    // The length 6 is in bytes: three characters of two bytes each.
    const Bytes longMemo =
        makeRow(15, empty, {{}, {}, {}, rowLongValue(6, pointer(lval, 0))}, {14});
    file.setDataPage(lval, kLongValueOwner, {{utf16(u"长值行")}});
    // The deleted slot holds a complete row, so a reader that overlooks the flag returns an extra
    // row.
    file.setDataPage(data, tdef,
                     {{fullRow()},
                      {nulls},
                      {empties},
                      {fullRow(), jet::kSlotDeleted | jet::kSlotOverflow},
                      {le32(pointer(moved, 0)), jet::kSlotOverflow}});
    // The moved row is marked so that a scan of its own page passes it by.
    file.setDataPage(moved, tdef, {{longMemo, jet::kSlotDeleted}});
    // The map names both pages with rows; the long-value page is left out.
    file.setTableDef(tdef, allTypesColumns(), 4, file.addReferenceMap({data, moved}), 4);
    file.addCatalogRow(tdef, u"All", 1, 0);
    return file.bytes();
}

}  // namespace jettest
