/*
 * Runs a SELECT over one table and moves a cursor through the result. open() picks one of two
 * ways: a table already lying in the asked integer order is read through rows_ row by row, and any
 * other is loaded into table_, with row numbers sorted if there is an ORDER BY. Either way
 * current_ is the table that fields are read from, order_ gives the number of records and
 * position_ the record stood on. The reader goes forward, so first() starts a new one to return to
 * the beginning.
 */
#include "db/db_query.h"

#include <new>
#include <optional>

#include "db/row_order.h"
#include "db/sql_command.h"
#include "db/table_columns.h"
#include "engine/jet_database.h"
#include "engine/text/utf8_text.h"

namespace db {

namespace {

std::string quotedName(std::u16string_view name) { return "“" + jet::utf8FromUtf16(name) + "”"; }

// Runs `action`, reporting a lack of memory as the failure to read `table` that it is.
template <typename Action>
auto readingTable(const std::u16string& table, Action action) {
    try {
        return action();
    } catch (const std::bad_alloc&) {
        throw Error("内存不足，无法读取表" + quotedName(table) + "。");
    }
}

// The number of rows when the table's rows are stored in the order `command` asks for, by an
// integer column without nulls; nothing otherwise, and nothing for a table this pass cannot
// read, whose fault the reading of the whole table then reports.
std::optional<std::size_t> rowsInStoredOrder(const jet::Database& database,
                                             const SelectCommand& command) {
    try {
        jet::RowReader rows = database.readRows(command.table);
        const auto column = findColumn(rows.columns(), *command.orderColumn);
        // A missing column also ends the pass quietly; open() reports it after loading the table.
        if (!column || !jet::isInt32Type(rows.columns()[*column].type)) return std::nullopt;
        std::size_t count = 0;
        InOrder order(command.descending);
        jet::Value value;
        while (rows.nextValueOf(*column, value)) {
            const auto* integer = std::get_if<std::int64_t>(&value);
            if (!integer || !order.next(*integer)) return std::nullopt;
            ++count;
        }
        return count;
    } catch (const Error&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

}  // namespace

Query::Query() = default;
Query::~Query() = default;

void Query::setConnection(Connection* connection) { connection_ = connection; }

void Query::setCommandText(const std::u16string& text) { commandText_ = text; }

void Query::open() {
    if (current_) throw Error("查询已经打开，不能再次打开。");
    if (connection_ == nullptr || !connection_->isOpen()) throw Error("查询没有可用的数据库连接。");
    const SelectCommand command = parseSelectCommand(commandText_);
    const jet::Database& database = connection_->database();

    if (command.orderColumn) {
        if (const auto count = rowsInStoredOrder(database, command)) {
            // A fresh reader is needed because the one that checked the order has been read to its
            // end.
            rows_.emplace(
                readingTable(command.table, [&] { return database.readRows(command.table); }));
            tableName_ = command.table;
            // Points into the reader held by rows_, so it must be set again whenever rows_ is
            // replaced, as first() does.
            current_ = &rows_->row();
            order_ = RowOrder::stored(*count);
            position_ = 0;
            readRow();
            return;
        }
    }

    auto table = std::make_unique<jet::Table>();
    readingTable(command.table, [&] { *table = database.readTable(command.table); });
    RowOrder order = RowOrder::stored(table->rowCount());
    if (command.orderColumn) {
        const auto column = findColumn(table->columns(), *command.orderColumn);
        if (!column) {
            throw Error("ORDER BY 中的列" + quotedName(*command.orderColumn) + "不在表" +
                        quotedName(command.table) + "中。");
        }
        order = sortedRowOrder(*table, *column, command.descending);
    }
    // The members change only after reading and sorting have succeeded, so an error above leaves
    // the query closed.
    table_ = std::move(table);
    current_ = table_.get();
    order_ = std::move(order);
    position_ = 0;
}

// Keeps the connection and the command text, so open() can run the same command again.
void Query::close() {
    rows_.reset();
    table_.reset();
    current_ = nullptr;
    order_ = RowOrder();
    position_ = 0;
}

bool Query::isOpen() const { return current_ != nullptr; }

std::size_t Query::recordCount() const { return order_.size(); }

void Query::first() {
    // At position 0 the reader still holds the first row and nothing is read again. Otherwise the
    // connection must still be open, since database() throws when it is not.
    if (rows_ && position_ != 0) {
        rows_.emplace(
            readingTable(tableName_, [&] { return connection_->database().readRows(tableName_); }));
        current_ = &rows_->row();
        position_ = 0;
        readRow();
    }
    position_ = 0;
}

bool Query::eof() const { return current_ == nullptr || position_ >= order_.size(); }

void Query::next() {
    if (eof()) return;
    ++position_;
    // Stepping off the last row reads nothing: with 3 rows, next() at position 2 sets 3 and eof()
    // becomes true.
    if (rows_ && position_ < order_.size()) readRow();
}

void Query::readRow() {
    if (!readingTable(tableName_, [&] { return rows_->next(); })) {
        // Shortening the order to position_ rows makes eof() true at once. If 10 rows were counted
        // and the reader ends at position 6, recordCount() drops to 6.
        order_ = RowOrder::stored(position_);  // the file changed since the order was taken
    }
}

Field Query::fieldByName(std::u16string_view name) const { return field(fieldIndex(name)); }

std::size_t Query::fieldIndex(std::u16string_view name) const {
    if (!current_) throw Error("查询没有打开，没有字段" + quotedName(name) + "。");
    const auto column = findColumn(current_->columns(), name);
    if (!column) throw Error("查询结果中没有字段" + quotedName(name) + "。");
    return *column;
}

// Repeats the checks of currentRow() in the same order to choose the message; when the first two
// pass, the position must be past the end.
void Query::throwNoField(std::size_t index) const {
    if (!current_) throw Error("查询没有打开，没有字段。");
    if (index >= current_->columns().size()) throw Error("查询结果中没有这个字段。");
    throw Error("没有当前记录：已经越过最后一行。");
}

Field Query::field(std::size_t index) const {
    // Comes first because it throws before current_ is dereferenced or index is used on the
    // columns.
    const std::size_t row = currentRow(index);
    const jet::ColumnInfo* column = &current_->columns()[index];
    // A row read on its own is gone at the next move; its text is copied into the field.
    if (!rows_) {
        // A null or a value that is not text gives no view and falls through to the copy below.
        if (const auto text = current_->textView(row, index)) return Field(column, *text);
    }
    return Field(column, current_->value(row, index));
}

}  // namespace db
