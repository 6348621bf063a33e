#pragma once

#include <cstddef>
#include <vector>

#include "engine/jet_table.h"

namespace db {

// Row indexes of `table` sorted by the value in `column` (compareValues's order, reversed for
// descending), rows of equal value in stored order.
std::vector<std::size_t> sortedRowOrder(const jet::Table& table, std::size_t column,
                                        bool descending);

}  // namespace db
