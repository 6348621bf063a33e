#pragma once

#include <cstdint>
#include <vector>

#include "engine/column_def.h"
#include "engine/jet_database.h"
#include "engine/read/read_page_source.h"

namespace jet::read {

struct TableDef {
    const Format* format = &kJet4;     // of the file the definition comes from
    unsigned codePage = 0;             // of its texts (Jet 3)
    std::uint32_t page = 0;            // first page of the definition
    std::uint32_t rowCount = 0;        // as recorded; informative only
    std::uint16_t varColumnCount = 0;  // > 0: rows carry a variable-offset table
    std::uint32_t ownedPagesMap = 0;   // page/row pointer of the usage map of the data pages
    std::vector<ColumnDef> columns;    // in column-number order
};

// The columns as callers see them, in column-number order.
std::vector<ColumnInfo> columnInfos(const TableDef& table);

// Reads the table definition that starts at `page`, following its page chain.
TableDef readTableDef(const PageSource& source, std::uint32_t page);

}  // namespace jet::read
