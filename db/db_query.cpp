#include "db/db_query.h"

#include <new>
#include <optional>

#include "db/row_order.h"
#include "db/sql_command.h"
#include "db/table_columns.h"
#include "db/unicode_text.h"
#include "engine/jet_database.h"

namespace db {

namespace {

std::string quotedName(std::u16string_view name) { return "“" + utf8FromUtf16(name) + "”"; }

}  // namespace

Query::Query() = default;
Query::~Query() = default;

void Query::setConnection(Connection* connection) { connection_ = connection; }

void Query::setCommandText(const std::u16string& text) { commandText_ = text; }

void Query::open() {
    if (table_) throw Error("查询已经打开，不能再次打开。");
    if (connection_ == nullptr || !connection_->isOpen()) throw Error("查询没有可用的数据库连接。");
    const SelectCommand command = parseSelectCommand(commandText_);

    auto table = std::make_unique<jet::Table>();
    try {
        *table = connection_->database().readTable(command.table);
    } catch (const jet::Error& error) {
        throw Error(error.what());
    } catch (const std::bad_alloc&) {
        throw Error("内存不足，无法读取表" + quotedName(command.table) + "。");
    }

    RowOrder order = RowOrder::stored(table->rowCount());
    if (command.orderColumn) {
        const auto column = findColumn(table->columns(), *command.orderColumn);
        if (!column) {
            throw Error("ORDER BY 中的列" + quotedName(*command.orderColumn) + "不在表" +
                        quotedName(command.table) + "中。");
        }
        order = sortedRowOrder(*table, *column, command.descending);
    }
    table_ = std::move(table);
    order_ = std::move(order);
    position_ = 0;
}

void Query::close() {
    table_.reset();
    order_ = RowOrder();
    position_ = 0;
}

bool Query::isOpen() const { return table_ != nullptr; }

std::size_t Query::recordCount() const { return order_.size(); }

void Query::first() { position_ = 0; }

bool Query::eof() const { return table_ == nullptr || position_ >= order_.size(); }

void Query::next() {
    if (!eof()) ++position_;
}

Field Query::fieldByName(std::u16string_view name) const { return field(fieldIndex(name)); }

std::size_t Query::fieldIndex(std::u16string_view name) const {
    if (!table_) throw Error("查询没有打开，没有字段" + quotedName(name) + "。");
    const auto column = findColumn(table_->columns(), name);
    if (!column) throw Error("查询结果中没有字段" + quotedName(name) + "。");
    return *column;
}

void Query::throwNoField(std::size_t index) const {
    if (!table_) throw Error("查询没有打开，没有字段。");
    if (index >= table_->columns().size()) throw Error("查询结果中没有这个字段。");
    throw Error("没有当前记录：已经越过最后一行。");
}

Field Query::field(std::size_t index) const {
    const std::size_t row = currentRow(index);
    const jet::ColumnInfo* column = &table_->columns()[index];
    if (const auto text = table_->textView(row, index)) return Field(column, *text);
    return Field(column, table_->value(row, index));
}

}  // namespace db
