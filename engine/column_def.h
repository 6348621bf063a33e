#pragma once

#include <cstdint>

#include "engine/jet_table.h"

// Columns as the format stores them, shared by the reader and the writer.
namespace jet {

// A column of a table definition: what callers see of it, and where its value lives in a row.
struct ColumnDef {
    ColumnInfo info;
    bool fixed = false;             // in the row's fixed area (else in the variable area)
    std::uint16_t fixedOffset = 0;  // fixed columns: offset inside the fixed area
    // Variable columns: their slot in the row's variable-offset table. Fixed columns: how many
    // variable columns come before them, as Access writes it.
    std::uint16_t varIndex = 0;
    // The type code of the column's descriptor: info.type, except for a calculated column, whose
    // values may be of another type.
    std::uint8_t typeCode = 0;
};

}  // namespace jet
