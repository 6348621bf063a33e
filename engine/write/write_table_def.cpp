#include "engine/write/write_table_def.h"

#include <algorithm>
#include <cassert>

#include "engine/jet_format.h"
#include "system/byteorder/byte_order.h"

namespace jet {

namespace {

constexpr const Format& kFormat = kJet4;

void putColumnDescriptor(std::vector<std::uint8_t>& out, const ColumnDef& column) {
    const std::size_t start = out.size();
    out.resize(start + kFormat.columnSize, 0);
    std::uint8_t* d = &out[start];
    const ColumnInfo& info = column.info;
    d[0] = column.typeCode;
    byteorder::storeU32(d + kJet4ColumnMagic, kJet4Magic);
    byteorder::storeU16(d + kFormat.columnNumber, info.number);
    byteorder::storeU16(d + kFormat.columnVarIndex, column.varIndex);
    byteorder::storeU16(d + kJet4ColumnNumberAgain, info.number);
    if (isTextual(info.type)) byteorder::storeU16(d + kFormat.columnSortOrder, kGeneralSortOrder);
    if (info.calculated) {
        d[kJet4ColumnExtraFlags] = kAceCalculated;
    } else if (isTextual(info.type)) {
        d[kJet4ColumnExtraFlags] = kJet4CompressedText;
    }
    // No table lists the values of a Complex column here: its ID only has to be its own.
    if (info.type == ColumnType::Complex) {
        byteorder::storeU32(d + kAceComplexId, info.number + 1u);
    }
    d[kFormat.columnFlags] =
        static_cast<std::uint8_t>(kColumnUpdatable | (column.fixed ? kColumnFixed : 0));
    byteorder::storeU16(d + kFormat.columnFixedOffset, column.fixedOffset);
    byteorder::storeU16(d + kFormat.columnLength, info.length);
}

}  // namespace

std::vector<std::uint8_t> encodeTableDefinition(const TableDefinition& definition) {
    const TableLayout& layout = *definition.layout;
    const auto columnCount = static_cast<std::uint16_t>(layout.columns.size());
    std::vector<std::uint8_t> out(kFormat.defHeaderEnd, 0);  // no real indexes follow
    startPage(out.data(), kPageTableDef);
    byteorder::storeU32(&out[kJet4DefMagic], kJet4Magic);
    byteorder::storeU32(&out[kFormat.defRowCount], definition.rowCount);
    byteorder::storeU32(&out[kFormat.defAutonumber], 1);  // the table has no autonumber column
    out[kJet4DefUnknownByte] = kJet4DefUnknownByteValue;
    out[kFormat.defTableType] = definition.system ? kTableDefSystem : kTableDefUser;
    byteorder::storeU16(&out[kFormat.defMaxColumns], columnCount);
    byteorder::storeU16(&out[kFormat.defVarColumnCount], layout.varCount);
    byteorder::storeU16(&out[kFormat.defColumnCount], columnCount);
    byteorder::storeU32(&out[kFormat.defLogicalIndexCount], 0);
    byteorder::storeU32(&out[kFormat.defRealIndexCount], 0);
    byteorder::storeU32(&out[kFormat.defOwnedPagesMap], definition.ownedMap);
    byteorder::storeU32(&out[kFormat.defFreePagesMap], definition.freeMap);
    for (const ColumnDef& column : layout.columns) putColumnDescriptor(out, column);
    for (const ColumnDef& column : layout.columns) {
        byteorder::appendU16(out, static_cast<std::uint16_t>(column.info.name.size() * 2));
        for (const char16_t unit : column.info.name) byteorder::appendU16(out, unit);
    }
    for (const LongValueMaps& maps : definition.longValueMaps) {
        byteorder::appendU16(out, maps.columnNumber);
        byteorder::appendU32(out, maps.owned);
        byteorder::appendU32(out, maps.free);
    }
    byteorder::appendU16(out, 0xFFFF);
    byteorder::storeU32(&out[kTableDefLength], static_cast<std::uint32_t>(out.size()));
    return out;
}

std::size_t tableDefinitionPageCount(std::size_t logicalSize) {
    if (logicalSize <= kFormat.pageSize) return 1;
    const std::size_t perPage = kFormat.pageSize - kTableDefPageHeader;
    return 1 + (logicalSize - kFormat.pageSize + perPage - 1) / perPage;
}

void writeTableDefinition(PageFile& file, std::span<const std::uint32_t> pages,
                          std::span<const std::uint8_t> logical) {
    assert(pages.size() == tableDefinitionPageCount(logical.size()));
    std::size_t done = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto page = file.page(pages[i]);
        // The first page carries the logical bytes from 0, header included; continuation pages
        // get a header of their own and carry the bytes that follow.
        const std::size_t skip = i == 0 ? 0 : kTableDefPageHeader;
        const std::size_t chunk = std::min(kFormat.pageSize - skip, logical.size() - done);
        std::copy_n(logical.begin() + static_cast<std::ptrdiff_t>(done), chunk,
                    page.begin() + skip);
        done += chunk;
        startPage(page.data(), kPageTableDef);
        const std::size_t used = skip + chunk;
        const std::size_t freeSpace = used + kTableDefPageHeader >= kFormat.pageSize
                                          ? 0
                                          : kFormat.pageSize - used - kTableDefPageHeader;
        byteorder::storeU16(&page[kTableDefFreeSpace], static_cast<std::uint16_t>(freeSpace));
        byteorder::storeU32(&page[kTableDefNextPage], i + 1 < pages.size() ? pages[i + 1] : 0);
    }
    assert(done == logical.size());
}

}  // namespace jet
