#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/jet_value.h"

namespace jet {

// A column as the writer lays it out in rows and in the table definition.
struct ColumnDef {
    std::u16string name;
    ColumnType type = ColumnType::Long;
    std::uint16_t length = 0;  // bytes: Text 2 x characters, Binary its limit, 0 for long values
    // Filled in by layOutColumns:
    std::uint16_t number = 0;
    bool fixed = false;
    std::uint16_t fixedOffset = 0;
    // Variable columns: their slot in the row's offset table. Fixed columns: how many variable
    // columns come before them, as Access writes it.
    std::uint16_t varIndex = 0;
};

struct TableLayout {
    std::vector<ColumnDef> columns;  // in column-number order
    std::uint16_t fixedSize = 0;
    std::uint16_t varCount = 0;
};

// Stored size of the fixed-size types the writer supports; 0 for the variable ones.
std::uint16_t fixedSizeOf(ColumnType type);
bool isLongValue(ColumnType type);  // Memo, OLE
bool isTextual(ColumnType type);    // Text, Memo

// Numbers the columns in the given order, packs fixed columns from offset 0 and gives variable
// columns consecutive slots.
TableLayout layOutColumns(std::vector<ColumnDef> columns);

}  // namespace jet
