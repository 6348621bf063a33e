#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/jet_table.h"

namespace jet {

namespace read {
class PageSource;
struct TableDef;
}  // namespace read

// The rows of one table, read one at a time in stored order: for a caller that takes each row
// once, so that the table is never held whole (a large bank's texts would take megabytes of
// fresh memory only to be copied once more). Made by Database::readRows(); the Database must
// outlive it. One thread at a time.
class RowReader {
  public:
    RowReader(RowReader&&) noexcept;
    RowReader& operator=(RowReader&&) noexcept;
    ~RowReader();

    const std::vector<ColumnInfo>& columns() const { return row().columns(); }

    // Moves to the next row in stored order, or returns false past the last one. Throws
    // jet::Error for a damaged table ("数据库已损坏：第 N 页…"), as Database::readTable() does.
    bool next();
    // Moves on like next(), but decodes only `column` (an index into columns()) into `value`:
    // a pass that looks at one column of every row decodes none of the others. row() is empty
    // afterwards.
    bool nextValueOf(std::size_t column, Value& value);
    // The current row, as the only row of a table with this table's columns: valid until the
    // next call of next().
    const Table& row() const;

  private:
    friend class Database;
    struct State;
    RowReader(const read::PageSource& pages, std::u16string name, read::TableDef def);
    std::unique_ptr<State> state_;
};

}  // namespace jet
