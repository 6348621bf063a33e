#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_connection.h"
#include "db/table_columns.h"
#include "engine/jet_row_reader.h"

namespace db {

// The rows of one table of an open connection, one at a time in stored order, with no command
// and no order of their own: for a caller that takes each row once and can tell for itself
// whether stored order serves. Nothing of the table is held but the current row. The
// connection must stay open while this lives.
class RowReader {
  public:
    // Throws db::Error: no open connection, no such table, a damaged table definition.
    RowReader(const Connection& connection, const std::u16string& table);

    const std::vector<jet::ColumnInfo>& columns() const { return rows_.columns(); }
    // The column of that name, as Query::fieldIndex finds it; empty when there is none.
    std::optional<std::size_t> findColumn(std::u16string_view name) const;
    // The table's recorded row count, for reserving; not a promise.
    std::size_t rowCountHint() const { return rows_.rowCountHint(); }

    // Moves to the next row; false past the last one. Throws db::Error for a damaged row.
    bool next();

    // Of the current row, as Query has them: the text of a Text or Memo column that is not
    // null, and the number of a Byte, Integer or Long column that is not null; else empty.
    // The view is valid until next().
    std::optional<std::u16string_view> storedText(std::size_t column) const {
        return rows_.row().textView(0, column);
    }
    std::optional<std::int32_t> storedInteger(std::size_t column) const {
        return storedInt32(rows_.row(), 0, column);
    }

  private:
    jet::RowReader rows_;
};

}  // namespace db
