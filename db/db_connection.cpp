/*
 * Opens the database file that a connection string names and holds the engine's object for it. The
 * pointer database_ is the open state: open() fills it, close() empties it, and the other methods
 * test it. The string is parsed in open(), so its errors surface there.
 */
#include "db/db_connection.h"

#include <filesystem>
#include <new>

#include "db/connection_string.h"
#include "db/file_path.h"
#include "engine/jet_database.h"
#include "engine/text/utf8_text.h"

namespace db {

// Defined here, where jet::Database is a complete type, as destroying the unique_ptr member
// requires.
Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::setConnectionString(const std::u16string& text) { connectionString_ = text; }

void Connection::open() {
    if (database_) throw Error("连接已经打开，不能再次打开。");
    const ConnectionSettings settings = parseConnectionString(connectionString_);
    const std::filesystem::path path = pathFromUtf16(settings.dataSource);
    const std::string shownPath = "“" + jet::pathForMessage(path) + "”";
    try {
        // Assigned after the engine has succeeded, so a failed attempt leaves the connection
        // closed.
        database_ = std::make_unique<jet::Database>(jet::Database::open(path, settings.password));
    } catch (const Error&) {
        throw;  // the engine's own message, already Chinese, and its kind: a missing file
                // is the caller's to answer
    } catch (const std::bad_alloc&) {
        throw Error("内存不足，无法打开数据库文件" + shownPath + "。");
    } catch (const std::exception&) {
        throw Error("无法读取数据库文件" + shownPath + "。");
    }
}

void Connection::close() { database_.reset(); }

bool Connection::isOpen() const { return database_ != nullptr; }

const jet::Database& Connection::database() const {
    if (!database_) throw Error("数据库连接没有打开。");
    return *database_;
}

}  // namespace db
