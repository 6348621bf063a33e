#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace jet {
class Database;
}

namespace db {

// Every failure of the database layer; the message is UTF-8 Chinese text for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A connection to a Jet 4.0 database, opened from an OLE DB style connection string:
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=PATH;Jet OLEDB:Database Password=PW;
//   Locale Identifier=2052;
// Keys are case-insensitive; a value may be double-quoted ("" inside stands for one quote) so
// that it can hold ";".
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectionString(const std::u16string& text);  // accepted without checks
    void setLoginPrompt(bool on);                          // no prompt is ever shown; kept for callers
    void open();   // throws db::Error (bad string, missing file, wrong password, damaged file)
    void close();  // never fails
    bool isOpen() const;

    const jet::Database& database() const;  // requires isOpen()

private:
    std::u16string connectionString_;
    bool loginPrompt_ = true;
    std::unique_ptr<jet::Database> database_;
};

}  // namespace db
