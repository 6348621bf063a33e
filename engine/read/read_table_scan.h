#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/read/read_data_page.h"
#include "engine/read/read_page_source.h"
#include "engine/read/read_table_def.h"

namespace jet::read {

// Walks a table's rows in stored order, one pass over its pages: the data pages its usage map
// lists (pages of other owners or types are passed over), their live slots in slot order, and
// for an overflowed row the row the data was moved to.
class TableScan {
  public:
    TableScan(const PageSource& source, const TableDef& table);

    // The next live row, or false at the end. The row's bytes stay valid until the next call.
    bool next(RowRef& row);

    // Pages the table's usage map lists: a bound for what the table holds in its rows.
    std::size_t pageCount() const { return pages_.size(); }

  private:
    RowRef followOverflow(RowRef row) const;

    const PageSource& source_;
    const TableDef& table_;
    std::vector<std::uint32_t> pages_;
    std::size_t nextPage_ = 0;
    std::optional<DataPage> current_;
    std::uint32_t nextSlot_ = 0;
};

}  // namespace jet::read
