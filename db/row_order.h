#pragma once

#include <cstddef>
#include <vector>

#include "engine/jet_value.h"

namespace db {

// Indexes of `rows` sorted by the value in `column` (compareValues's order, reversed for
// descending), rows of equal value in stored order. A row without that column counts as null.
std::vector<std::size_t> sortedRowOrder(const std::vector<std::vector<jet::Value>>& rows,
                                        std::size_t column, bool descending);

}  // namespace db
