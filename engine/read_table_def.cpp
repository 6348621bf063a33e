/*
 * Turns the page chain that holds a table's definition into one TableDef. readTableDef has
 * readChain join the pages into a single buffer, then walks it front to back: header counts,
 * fixed-size column descriptors, then length-prefixed names. Where the descriptors and names start
 * depends on the counts read before them, so the order of reading matters. Counts, types and
 * lengths that don't fit raise a damaged-page error instead of yielding a partial table.
 */
#include "engine/read_table_def.h"

#include <algorithm>
#include <string>

#include "engine/byte_order.h"
#include "engine/jet_layout.h"
#include "engine/read_errors.h"
#include "engine/text_codec.h"

namespace jet::read {

using namespace layout;

namespace {

// Offsets of the definition's header block (into the logical definition).
constexpr std::size_t kRowCount = 16;
constexpr std::size_t kVarColumnCount = 43;
constexpr std::size_t kColumnCount = 45;
constexpr std::size_t kRealIndexCount = 51;
constexpr std::size_t kOwnedPagesMap = 55;
constexpr std::size_t kHeaderEnd = 63;
constexpr std::size_t kRealIndexEntry = 12;
constexpr std::size_t kColumnDescriptor = 25;
constexpr std::size_t kNextPage = 4;
constexpr std::size_t kContinuationHeader = 8;

// Real definitions span a handful of pages; a longer chain is damage, not a table.
constexpr std::size_t kMaxChainPages = 512;
constexpr std::size_t kMaxColumns = 255;

constexpr std::uint8_t kFlagFixed = 0x01;

bool isKnownType(std::uint8_t code) {
    // The codes 0x0D and 0x0E fall in the gap and are refused, as are 0 and everything above 0x11.
    return (code >= 0x01 && code <= 0x0C) || code == 0x0F || code == 0x10 || code == 0x11;
}

// The logical definition: the first page whole, then each continuation page without its
// 8-byte header, in chain order.
std::vector<std::uint8_t> readChain(const PageSource& source, std::uint32_t first) {
    std::vector<std::uint8_t> logical;
    std::vector<std::uint32_t> visited;
    std::uint32_t page = first;
    do {
        // A link back to a page already read would otherwise append the same bytes again, until
        // the length limit stopped it.
        if (std::find(visited.begin(), visited.end(), page) != visited.end()) {
            throwDamagedPage(page, "：表定义页链出现循环");
        }
        // Tested before the page is read, so a chain of exactly 512 pages passes and a 513th
        // throws.
        if (visited.size() == kMaxChainPages) {
            throwDamagedPage(first, "：表定义页链过长");
        }
        visited.push_back(page);
        const PageRef ref = source.page(page, kPageTableDef, "表定义页");
        const auto bytes = ref.bytes();
        // The first page keeps its header because the offsets above count from its start. The
        // cycle check lets `page == first` hold only on the first pass.
        const std::size_t from = page == first ? 0 : kContinuationHeader;
        logical.insert(logical.end(), bytes.begin() + from, bytes.end());
        page = loadU32(bytes.data() + kNextPage);
    } while (page != 0);
    return logical;
}

}  // namespace

std::uint16_t fixedTypeSize(ColumnType type) {
    switch (type) {
        case ColumnType::Byte:
            return 1;
        case ColumnType::Integer:
            return 2;
        case ColumnType::Long:
            return 4;
        case ColumnType::Single:
            return 4;
        case ColumnType::Currency:
        case ColumnType::Double:
        case ColumnType::DateTime:
            return 8;
        case ColumnType::GUID:
            return 16;
        case ColumnType::Numeric:
            return 17;
        // Zero means the type has no fixed size in this table, not that the value is empty.
        default:
            return 0;
    }
}

// Keeps the order of table.columns, which readTableDef leaves sorted by column number.
std::vector<ColumnInfo> columnInfos(const TableDef& table) {
    std::vector<ColumnInfo> columns;
    columns.reserve(table.columns.size());
    for (const auto& column : table.columns) columns.push_back(column.info);
    return columns;
}

TableDef readTableDef(const PageSource& source, std::uint32_t page) {
    const std::vector<std::uint8_t> def = readChain(source, page);
    const std::uint8_t* d = def.data();

    TableDef table;
    table.page = page;
    table.rowCount = loadU32(d + kRowCount);
    table.varColumnCount = loadU16(d + kVarColumnCount);
    table.ownedPagesMap = loadU32(d + kOwnedPagesMap);
    const std::size_t columnCount = loadU16(d + kColumnCount);
    const std::uint64_t realIndexCount = loadU32(d + kRealIndexCount);
    if (columnCount > kMaxColumns) {
        throwDamagedPage(page, "：表定义的列数不合理（" + std::to_string(columnCount) + "）");
    }
    // Computed in 64 bits, so a damaged 32-bit index count cannot wrap around and slip past the
    // bounds check. With 2 indexes the descriptors start at 63 + 12 * 2 = 87; with 3 columns the
    // names start at 87 + 25 * 3 = 162.
    const std::uint64_t descriptorsAt = kHeaderEnd + kRealIndexEntry * realIndexCount;
    if (descriptorsAt + kColumnDescriptor * columnCount > def.size()) {
        throwDamagedPage(page, "：表定义的列描述超出了定义页");
    }

    table.columns.resize(columnCount);
    const std::uint8_t* desc = d + descriptorsAt;
    for (std::size_t c = 0; c < columnCount; ++c, desc += kColumnDescriptor) {
        ColumnDef& column = table.columns[c];
        const std::uint8_t typeCode = desc[0];
        if (!isKnownType(typeCode)) {
            throwDamagedPage(page, "：表定义含未知的列类型 " + std::to_string(typeCode));
        }
        column.info.type = static_cast<ColumnType>(typeCode);
        column.info.number = loadU16(desc + 5);
        column.varIndex = loadU16(desc + 7);
        column.info.precision = desc[11];
        column.info.scale = desc[12];
        column.fixed = (desc[15] & kFlagFixed) != 0;
        column.fixedOffset = loadU16(desc + 21);
        column.info.length = loadU16(desc + 23);
        column.size = fixedTypeSize(column.info.type);
    }

    // Names carry no column number: the nth name belongs to the nth descriptor, so they must be
    // matched before the sort below.
    std::size_t at = descriptorsAt + kColumnDescriptor * columnCount;
    for (ColumnDef& column : table.columns) {
        if (at + 2 > def.size()) throwDamagedPage(page, "：表定义的列名超出了定义页");
        const std::size_t length = loadU16(d + at);
        at += 2;
        // The length counts bytes, two per UTF-16 unit: 8 gives a four-unit name, an odd value
        // would split a unit, and 0 passes as an empty name.
        if (length % 2 != 0 || at + length > def.size()) {
            throwDamagedPage(page, "：表定义的列名长度不合理");
        }
        column.info.name = decodePlainUtf16({d + at, length});
        at += length;
    }

    // Descriptors are not stored in column-number order; rows and callers want that order.
    std::stable_sort(
        table.columns.begin(), table.columns.end(),
        [](const ColumnDef& a, const ColumnDef& b) { return a.info.number < b.info.number; });
    return table;
}

}  // namespace jet::read
