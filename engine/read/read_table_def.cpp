#include "engine/read/read_table_def.h"

#include <algorithm>
#include <string>

#include "engine/read/read_errors.h"
#include "engine/text/text_codec.h"
#include "system/byteorder/byte_order.h"

namespace jet::read {

namespace {

// Real definitions span a handful of pages; a longer chain is damage, not a table.
constexpr std::size_t kMaxChainPages = 512;

// The logical definition: the first page whole, then each continuation page without its
// 8-byte header, in chain order.
std::vector<std::uint8_t> readChain(const PageSource& source, std::uint32_t first) {
    std::vector<std::uint8_t> logical;
    std::vector<std::uint32_t> visited;
    std::uint32_t page = first;
    do {
        if (std::find(visited.begin(), visited.end(), page) != visited.end()) {
            throwDamagedPage(page, "：表定义页链出现循环");
        }
        if (visited.size() == kMaxChainPages) {
            throwDamagedPage(first, "：表定义页链过长");
        }
        visited.push_back(page);
        const PageRef ref = source.page(page, kPageTableDef, "表定义页");
        const auto bytes = ref.bytes();
        const std::size_t from = page == first ? 0 : kTableDefPageHeader;
        logical.insert(logical.end(), bytes.begin() + from, bytes.end());
        page = byteorder::loadU32(bytes.data() + kTableDefNextPage);
    } while (page != 0);
    return logical;
}

}  // namespace

std::vector<ColumnInfo> columnInfos(const TableDef& table) {
    std::vector<ColumnInfo> columns;
    columns.reserve(table.columns.size());
    for (const auto& column : table.columns) columns.push_back(column.info);
    return columns;
}

TableDef readTableDef(const PageSource& source, std::uint32_t page) {
    const std::vector<std::uint8_t> def = readChain(source, page);
    const std::uint8_t* d = def.data();
    const Format& format = source.format();

    TableDef table;
    table.format = &format;
    table.codePage = source.codePage();
    table.page = page;
    if (def.size() < format.defHeaderEnd) throwDamagedPage(page, "：表定义太短");
    table.rowCount = byteorder::loadU32(d + format.defRowCount);
    table.varColumnCount = byteorder::loadU16(d + format.defVarColumnCount);
    table.ownedPagesMap = byteorder::loadU32(d + format.defOwnedPagesMap);
    const std::size_t columnCount = byteorder::loadU16(d + format.defColumnCount);
    const std::uint64_t realIndexCount = byteorder::loadU32(d + format.defRealIndexCount);
    if (columnCount > kMaxColumns) {
        throwDamagedPage(page, "：表定义的列数不合理（" + std::to_string(columnCount) + "）");
    }
    const std::uint64_t descriptorsAt =
        format.defHeaderEnd + format.defRealIndexSize * realIndexCount;
    if (descriptorsAt + format.columnSize * columnCount > def.size()) {
        throwDamagedPage(page, "：表定义的列描述超出了定义页");
    }

    table.columns.resize(columnCount);
    const std::uint8_t* desc = d + descriptorsAt;
    for (std::size_t c = 0; c < columnCount; ++c, desc += format.columnSize) {
        ColumnDef& column = table.columns[c];
        const std::uint8_t typeCode = desc[0];
        if (!isKnownType(typeCode) && !format.unknownColumnTypes) {
            throwDamagedPage(page, "：表定义含未知的列类型 " + std::to_string(typeCode));
        }
        column.info.type = static_cast<ColumnType>(typeCode);
        column.typeCode = typeCode;
        // The type of a calculated column's values is known once the table's properties are
        // read (read_properties.h).
        column.info.calculated =
            format.calculatedColumns && (desc[kJet4ColumnExtraFlags] & kAceCalculated) != 0;
        column.info.valueTypeKnown = isKnownType(typeCode) && !column.info.calculated;
        column.info.number = byteorder::loadU16(desc + format.columnNumber);
        column.varIndex = byteorder::loadU16(desc + format.columnVarIndex);
        column.info.precision = desc[format.columnPrecision];
        column.info.scale = desc[format.columnScale];
        column.fixed = (desc[format.columnFlags] & kColumnFixed) != 0;
        column.fixedOffset = byteorder::loadU16(desc + format.columnFixedOffset);
        column.info.length = byteorder::loadU16(desc + format.columnLength);
    }

    // Names: a length of one byte (Jet 3) or two, then the name as stored.
    std::size_t at = descriptorsAt + format.columnSize * columnCount;
    for (ColumnDef& column : table.columns) {
        if (at + format.columnNameLength > def.size()) {
            throwDamagedPage(page, "：表定义的列名超出了定义页");
        }
        const std::size_t length =
            format.columnNameLength == 1 ? d[at] : byteorder::loadU16(d + at);
        at += format.columnNameLength;
        if ((!format.textInCodePage && length % 2 != 0) || at + length > def.size()) {
            throwDamagedPage(page, "：表定义的列名长度不合理");
        }
        const std::span<const std::uint8_t> stored(d + at, length);
        column.info.name = format.textInCodePage ? decodeCodePageText(stored, table.codePage)
                                                 : decodePlainUtf16(stored);
        at += length;
    }

    // Descriptors are not stored in column-number order; rows and callers want that order.
    std::stable_sort(
        table.columns.begin(), table.columns.end(),
        [](const ColumnDef& a, const ColumnDef& b) { return a.info.number < b.info.number; });
    return table;
}

}  // namespace jet::read
