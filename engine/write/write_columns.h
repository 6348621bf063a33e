#pragma once

#include <cstdint>
#include <vector>

#include "engine/column_def.h"

namespace jet {

struct TableLayout {
    std::vector<ColumnDef> columns;  // in column-number order
    std::uint16_t fixedSize = 0;
    std::uint16_t varCount = 0;
};

// Numbers the columns (each with its name, type and, for Text and Binary, its length in bytes)
// in the given order, packs fixed-size types into the fixed area from offset 0 and gives the
// other columns (and calculated ones) consecutive slots of the variable area. Each descriptor
// names the column's type; the caller changes typeCode for a calculated column defined otherwise.
TableLayout layOutColumns(const std::vector<ColumnInfo>& columns);

}  // namespace jet
