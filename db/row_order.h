#pragma once

#include <cstddef>
#include <vector>

#include "engine/jet_table.h"

namespace db {

// The rows of a result in their order: either the table's stored order, which needs no list
// (a bank stored by ID, the common case, would otherwise keep one index per row), or a list of
// row indexes.
class RowOrder {
  public:
    static RowOrder stored(std::size_t rowCount) { return RowOrder(rowCount, {}); }
    static RowOrder listed(std::vector<std::size_t> rows) {
        const std::size_t count = rows.size();
        return RowOrder(count, std::move(rows));
    }
    RowOrder() = default;

    std::size_t size() const { return count_; }
    // The table row at `position` (< size()).
    std::size_t operator[](std::size_t position) const {
        return rows_.empty() ? position : rows_[position];
    }
    // Every row index in order, for callers that want the list itself.
    std::vector<std::size_t> indexes() const;

  private:
    RowOrder(std::size_t count, std::vector<std::size_t> rows)
        : count_(count), rows_(std::move(rows)) {}

    std::size_t count_ = 0;
    std::vector<std::size_t> rows_;  // empty: stored order
};

// Row indexes of `table` sorted by the value in `column` (compareValues's order, reversed for
// descending), rows of equal value in stored order.
RowOrder sortedRowOrder(const jet::Table& table, std::size_t column, bool descending);

}  // namespace db
