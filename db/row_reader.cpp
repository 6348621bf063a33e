#include "db/row_reader.h"

#include <new>

#include "engine/jet_database.h"

namespace db {

namespace {

constexpr const char* kOutOfMemory = "内存不足，无法读取表中的行。";

jet::RowReader openRows(const Connection& connection, const std::u16string& table) {
    if (!connection.isOpen()) throw Error("没有可用的数据库连接。");
    try {
        return connection.database().readRows(table);
    } catch (const jet::Error& error) {
        throw Error(error.what());
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

}  // namespace

RowReader::RowReader(const Connection& connection, const std::u16string& table)
    : rows_(openRows(connection, table)) {}

std::optional<std::size_t> RowReader::findColumn(std::u16string_view name) const {
    return db::findColumn(columns(), name);
}

bool RowReader::next() {
    try {
        return rows_.next();
    } catch (const jet::Error& error) {
        throw Error(error.what());
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

}  // namespace db
