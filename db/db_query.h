#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_connection.h"
#include "db/db_field.h"
#include "db/row_order.h"
#include "db/table_columns.h"
#include "engine/jet_row_reader.h"
#include "engine/jet_table.h"

namespace db {

// A read-only query over one table of an open connection. The command language is
//   SELECT * FROM <table> [ORDER BY <column> [ASC|DESC]] [;]
// with keywords in any case and names optionally in brackets; anything else raises (the full
// grammar is parseSelectCommand's, sql_command.h). ORDER BY sorts by the column's typed value,
// nulls first when ascending and last when descending, rows of equal value in stored order.
// Without ORDER BY the rows come in stored order. A table already stored in the asked order of an
// integer column (a bank stored by ID, the usual case) is not held whole: one pass over that
// column shows the order, and the rows are then read one at a time, so that a large bank's
// texts are never all in memory twice.
class Query {
  public:
    Query();
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setConnection(Connection* connection);
    void setCommandText(const std::u16string& text);
    // Runs the command and stands on the first row. Throws db::Error: no open connection, a
    // command outside the language, no such table or ORDER BY column, a damaged table, or a
    // query already open.
    void open();
    void close();  // never fails
    bool isOpen() const;

    // Moving may meet a damaged row of a table read row by row: db::Error.
    void first();
    bool eof() const;  // past the last row; also true when the query is not open
    void next();

    // Rows in the result; 0 when the query is not open.
    std::size_t recordCount() const;

    // The field of the current row by case-insensitive name. Throws db::Error for an unknown
    // name, and when the query is not open or past its end.
    Field fieldByName(std::u16string_view name) const;
    // The same in two steps, for a caller that reads one column on many rows: the column's index
    // by name (db::Error for an unknown name or a query that is not open), valid until the query
    // is closed or opened again, then the field in that column of the current row (db::Error
    // when the query is not open, past its end, or the index out of range).
    std::size_t fieldIndex(std::u16string_view name) const;
    Field field(std::size_t index) const;
    // The text in that column of the current row, without building a Field: empty when the
    // value is null or not a Text or Memo (field() tells those apart). Same errors as field();
    // the view is valid until the query moves, is closed or is opened again.
    std::optional<std::u16string_view> storedText(std::size_t index) const {
        const std::size_t row = currentRow(index);  // first: it checks that there is a table
        return current_->textView(row, index);
    }
    // The value in that column of the current row when the column is a Byte, Integer or Long
    // and the value is not null, without building a Field; else empty (field() tells the rest).
    // Same errors as field().
    std::optional<std::int32_t> storedInteger(std::size_t index) const {
        const std::size_t row = currentRow(index);  // first: it checks that there is a table
        return storedInt32(*current_, row, index);
    }

  private:
    // The table row of the current record, after the checks every field access makes; a bank's
    // load makes them for every field, so the passing case is defined here.
    std::size_t currentRow(std::size_t index) const {
        if (current_ && index < current_->columns().size() && position_ < order_.size()) {
            return rows_ ? 0 : order_[position_];
        }
        throwNoField(index);
    }
    [[noreturn]] void throwNoField(std::size_t index) const;
    // Reads the next row of a table read row by row; a table that ends early ends the result.
    void readRow();

    Connection* connection_ = nullptr;
    std::u16string commandText_;
    std::u16string tableName_;
    // Either the whole table in memory, or the table read row by row in stored order.
    std::unique_ptr<jet::Table> table_;
    std::optional<jet::RowReader> rows_;
    const jet::Table* current_ = nullptr;  // what the current row is read from
    RowOrder order_;                       // table rows in result order
    std::size_t position_ = 0;
};

}  // namespace db
