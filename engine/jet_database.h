#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/jet_error.h"
#include "engine/jet_row_reader.h"
#include "engine/jet_table.h"
#include "engine/jet_value.h"

namespace jet {

// A Jet 3 (Access 97), Jet 4.0 (Access 2000-2003) or ACE (.accdb, Access 2007 and later)
// database opened for reading. Opening reads the header and the catalog; reading a table reads its
// pages then, a few at a time, rather than holding the whole file in memory. The file stays open
// read-only until the Database goes, and is never written or locked. One thread at a time.
class Database {
  public:
    // Throws jet::Error: file missing, unreadable or larger than 2 GB, not an Access database of
    // a version this program reads, "不是有效的密码。" when a Jet 3 or Jet 4.0 file has a password
    // and `password` differs from it, an encrypted ACE file, or a damaged catalog. A file without
    // a password opens with any `password`.
    static Database open(const std::filesystem::path& path, const std::u16string& password);
    // Same checks on a file image already in memory (tests, fuzzing).
    static Database fromBytes(std::vector<std::uint8_t> bytes, const std::u16string& password);

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    // Names of the user tables, in catalog order.
    std::vector<std::u16string> tableNames() const;

    // Reads one table, system tables included: exact name first, then ignoring ASCII letter
    // case. Throws jet::Error ("找不到表 …") when there is no such table, or when the table is
    // damaged ("数据库已损坏：第 N 页…").
    Table readTable(const std::u16string& name) const;
    // The same table's rows one at a time, in stored order, for a caller that takes each row
    // once. The same lookup and errors; damage in a row is reported when next() reaches it.
    RowReader readRows(const std::u16string& name) const;

  private:
    struct State;  // the pages and the catalog
    explicit Database(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace jet
