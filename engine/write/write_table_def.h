#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/write/write_columns.h"
#include "engine/write/write_page_file.h"

namespace jet {

// The usage maps of one long-value column, listed at the end of the table definition.
struct LongValueMaps {
    std::uint16_t columnNumber = 0;
    RowPointer owned = 0;
    RowPointer free = 0;
};

struct TableDefinition {
    const TableLayout* layout = nullptr;
    bool system = false;
    std::uint32_t rowCount = 0;
    RowPointer ownedMap = 0;  // the table's data pages
    RowPointer freeMap = 0;   // its pages with free space
    std::vector<LongValueMaps> longValueMaps;
};

// The definition as one logical byte run, starting with room for the first page's header.
std::vector<std::uint8_t> encodeTableDefinition(const TableDefinition& definition);

// Pages a definition of `logicalSize` bytes needs.
std::size_t tableDefinitionPageCount(std::size_t logicalSize);

// Spreads the definition over `pages` (tableDefinitionPageCount of them), chained in order.
void writeTableDefinition(PageFile& file, std::span<const std::uint32_t> pages,
                          std::span<const std::uint8_t> logical);

}  // namespace jet
