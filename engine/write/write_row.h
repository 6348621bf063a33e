#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/jet_value.h"
#include "engine/write/write_columns.h"
#include "engine/write/write_long_value.h"

namespace jet {

// Encodes one row of `layout` (one value per column, in column order). Long values that do not
// stay in the row go to the column's writer in `longValues` (indexed like the columns; null for
// other columns). `rowNumber` (1-based) names the row in errors: jet::Error when a value does not
// fit its column or the row grows too long.
std::vector<std::uint8_t> encodeRow(const TableLayout& layout, std::span<const Value> values,
                                    std::span<LongValueWriter* const> longValues,
                                    std::size_t rowNumber);

}  // namespace jet
