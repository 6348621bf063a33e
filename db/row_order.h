#pragma once

#include <cstddef>
#include <cstdint>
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

// Integers taken one by one, each checked to keep the asked order after the one before (equal
// ones keep it): whether a table's rows are stored in the order a query asks for.
class InOrder {
  public:
    explicit InOrder(bool descending) : descending_(descending) {}

    bool next(std::int64_t value) {
        if (any_ && (descending_ ? value > previous_ : value < previous_)) return false;
        previous_ = value;
        any_ = true;
        return true;
    }

  private:
    bool descending_;
    bool any_ = false;
    std::int64_t previous_ = 0;
};

// Row indexes of `table` sorted by the value in `column` (compareValues's order, reversed for
// descending), rows of equal value in stored order.
RowOrder sortedRowOrder(const jet::Table& table, std::size_t column, bool descending);

}  // namespace db
