#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db_connection.h"
#include "db_field.h"

namespace jet {
struct Table;
}

namespace db {

// A read-only query over one table of an open connection. The command language is
//   SELECT * FROM <table> [ORDER BY <column> [ASC|DESC]]
// with keywords in any case and names optionally in brackets; anything else raises.
class Query {
public:
    Query();
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setConnection(Connection* connection);
    void setCommandText(const std::u16string& text);
    void open();   // runs the command; throws db::Error
    void close();  // never fails
    bool isOpen() const;

    void first();
    bool eof() const;
    void next();

    // The field of the current row; case-insensitive name; throws db::Error for an unknown
    // name (also when the query is not open or past its end).
    const Field& fieldByName(const std::u16string& name);

private:
    Connection* connection_ = nullptr;
    std::u16string commandText_;
    std::unique_ptr<jet::Table> table_;
    std::vector<std::size_t> order_;  // row indexes in result order
    std::size_t position_ = 0;
    Field field_;
};

}  // namespace db
