#include "engine/write_table_def.h"

#include <algorithm>
#include <cassert>

#include "engine/byte_order.h"
#include "engine/jet_format.h"

namespace jet {

namespace {

constexpr std::size_t kPageHeaderSize = 8;
constexpr std::size_t kHeaderBlockSize = 63;
[[maybe_unused]] constexpr std::size_t kColumnDescriptorSize = 25;  // checked by assert
constexpr std::uint32_t kMagic = 1625;  // found in every Access table definition
constexpr std::uint16_t kGeneralSortOrder = 1033;
constexpr std::uint8_t kUserTable = 0x4E;
constexpr std::uint8_t kSystemTable = 0x53;
constexpr std::uint8_t kFlagFixed = 0x01;
constexpr std::uint8_t kFlagUpdatable = 0x02;
constexpr std::uint8_t kExtraCompressedText = 0x01;

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putColumnDescriptor(std::vector<std::uint8_t>& out, const ColumnDef& column) {
    const std::size_t start = out.size();
    out.push_back(static_cast<std::uint8_t>(column.type));
    put32(out, kMagic);
    put16(out, column.number);
    put16(out, column.varIndex);
    put16(out, column.number);
    put16(out, isTextual(column.type) ? kGeneralSortOrder : 0);
    out.push_back(0);  // reserved
    out.push_back(0);  // sort order version
    out.push_back(static_cast<std::uint8_t>(kFlagUpdatable | (column.fixed ? kFlagFixed : 0)));
    out.push_back(isTextual(column.type) ? kExtraCompressedText : 0);
    put32(out, 0);
    put16(out, column.fixedOffset);
    put16(out, column.length);
    assert(out.size() - start == kColumnDescriptorSize);
    (void)start;
}

}  // namespace

std::vector<std::uint8_t> encodeTableDefinition(const TableDefinition& definition) {
    const TableLayout& layout = *definition.layout;
    const auto columnCount = static_cast<std::uint16_t>(layout.columns.size());
    std::vector<std::uint8_t> out(kHeaderBlockSize, 0);
    out[0] = kPageTableDef;
    out[1] = 0x01;
    storeU32(&out[12], kMagic);
    storeU32(&out[16], definition.rowCount);
    storeU32(&out[20], 1);  // next autonumber: the table has none
    out[24] = 0x01;
    out[40] = definition.system ? kSystemTable : kUserTable;
    storeU16(&out[41], columnCount);
    storeU16(&out[43], layout.varCount);
    storeU16(&out[45], columnCount);
    storeU32(&out[47], 0);  // logical indexes
    storeU32(&out[51], 0);  // real indexes
    storeU32(&out[55], definition.ownedMap);
    storeU32(&out[59], definition.freeMap);
    for (const ColumnDef& column : layout.columns) putColumnDescriptor(out, column);
    for (const ColumnDef& column : layout.columns) {
        put16(out, static_cast<std::uint16_t>(column.name.size() * 2));
        for (const char16_t unit : column.name) put16(out, unit);
    }
    for (const LongValueMaps& maps : definition.longValueMaps) {
        put16(out, maps.columnNumber);
        put32(out, maps.owned);
        put32(out, maps.free);
    }
    put16(out, 0xFFFF);
    storeU32(&out[8], static_cast<std::uint32_t>(out.size()));
    return out;
}

std::size_t tableDefinitionPageCount(std::size_t logicalSize) {
    if (logicalSize <= kJet4.pageSize) return 1;
    const std::size_t perPage = kJet4.pageSize - kPageHeaderSize;
    return 1 + (logicalSize - kJet4.pageSize + perPage - 1) / perPage;
}

void writeTableDefinition(PageFile& file, std::span<const std::uint32_t> pages,
                          std::span<const std::uint8_t> logical) {
    assert(pages.size() == tableDefinitionPageCount(logical.size()));
    std::size_t done = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto page = file.page(pages[i]);
        // The first page carries the logical bytes from 0, header included; continuation pages
        // get a header of their own and carry the bytes that follow.
        const std::size_t skip = i == 0 ? 0 : kPageHeaderSize;
        const std::size_t chunk = std::min(kJet4.pageSize - skip, logical.size() - done);
        std::copy_n(logical.begin() + static_cast<std::ptrdiff_t>(done), chunk,
                    page.begin() + skip);
        done += chunk;
        page[0] = kPageTableDef;
        page[1] = 0x01;
        const std::size_t used = skip + chunk;
        const std::size_t freeSpace =
            used + kPageHeaderSize >= kJet4.pageSize ? 0 : kJet4.pageSize - used - kPageHeaderSize;
        storeU16(&page[2], static_cast<std::uint16_t>(freeSpace));
        storeU32(&page[4], i + 1 < pages.size() ? pages[i + 1] : 0);
    }
    assert(done == logical.size());
}

}  // namespace jet
