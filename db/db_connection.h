#pragma once

#include <memory>
#include <string>

#include "db/db_error.h"

namespace jet {
class Database;
}

namespace db {

// A connection to a Jet 4.0 database, opened from an OLE DB style connection string:
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=PATH;Jet OLEDB:Database Password=PW;
//   Locale Identifier=2052;
// Keys are case-insensitive; a value may be double-quoted ("" inside stands for one quote) so
// that it can hold ";". The full grammar is parseConnectionString's (connection_string.h).
// The file is read once while opening and never written.
class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Accepted without checks. No prompt for a name or password is ever shown: a refused
    // password is an error like any other.
    void setConnectionString(const std::u16string& text);

    // Throws db::Error: a bad connection string, a missing file (the message names it, the kind
    // says which of jet::Error's file kinds it is), a wrong
    // password ("不是有效的密码。"), a damaged or foreign file, or a connection already open.
    void open();
    void close();  // never fails
    bool isOpen() const;

    const jet::Database& database() const;  // requires isOpen()

  private:
    std::u16string connectionString_;
    std::unique_ptr<jet::Database> database_;
};

}  // namespace db
