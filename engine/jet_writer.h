#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jet_error.h"
#include "jet_format.h"
#include "jet_value.h"

namespace jet {

// What the writer takes, for callers that check or describe their input beforehand. Lengths
// are in UTF-16 units.
inline constexpr std::size_t kMaxPasswordLength = kJet4.headerPasswordLength / 2;
inline constexpr std::size_t kMaxNameLength = 64;   // Access's rule for table and column names
inline constexpr std::size_t kMaxTextLength = 255;  // of a Text column
// Bytes of a Memo's stored text: other readers take a long value's length from three bytes.
inline constexpr std::size_t kMaxLongValue = 0xFFFFFF;

// A column of a table the writer creates: Long, Text (with its length in characters, 1 to
// kMaxTextLength) or Memo. The tests' ACE files (WriteOptions::version) may also hold Complex,
// BigInt, Date/Time Extended and calculated columns.
struct NewColumn {
    std::u16string name;
    ColumnType type = ColumnType::Long;
    std::uint16_t textLength = 255;  // Text only, in characters

    // Tests only (ACE): a calculated column, whose values (of `type`: Boolean, Integer, Long,
    // BigInt, Currency, Double, DateTime, Numeric, Text or Memo) are stored as Access stores the
    // values it computed. Its definition names the type `definedAs`, which need not be the
    // values' type in Access's files either; its ResultType property names `type` unless
    // `typeRecorded` is false.
    struct Calculated {
        ColumnType definedAs = ColumnType::Long;
        bool typeRecorded = true;
    };
    std::optional<Calculated> calculated = std::nullopt;
};

struct NewTable {
    std::u16string name;
    std::vector<NewColumn> columns;
    // One value per column: std::monostate (null), std::int64_t for Long (must fit 32 bits),
    // std::u16string for Text and Memo. In the tests' ACE files: std::int64_t for BigInt and
    // Complex (a key that fits 32 bits), the 42 stored bytes of a Date/Time Extended
    // (dateTimeExtendedBytes() in engine/date_time.h), and for a calculated column's values also
    // bool, double, std::int64_t (Integer, Currency in ten-thousandths) and jet::Numeric (a
    // magnitude below 2^96).
    std::vector<std::vector<Value>> rows;
};

struct WriteOptions {
    std::u16string password;        // empty: no password; at most kMaxPasswordLength units
    bool encodePages = false;       // RC4-encode every page after the header
    std::uint32_t databaseKey = 0;  // key for encoded pages; 0 picks one
    double creationDate = 0;        // days since 1899-12-30; 0 takes the current time
    // Tests only: the program and the tool write Jet 4.0 (version 1). An ACE version (2 to 6)
    // writes an .accdb file for the tests of the reader: the ACE engine name and that version in
    // the header, and the column types only ACE has; an ACE file has no password and no
    // encoded pages here (its password would encrypt it).
    std::uint32_t version = kJet4.version;
};

// Builds a new Jet 4.0 database (or for tests an ACE one) holding one user table, in memory. Throws
// jet::Error on bad input (a value that does not fit its column, a too long password). Putting it
// into a file is the caller's: the bank tool does it so that no partial file is ever left.
std::vector<std::uint8_t> buildDatabase(const NewTable& table, const WriteOptions& options);

// Builds the same image row by row, for a caller that reads its rows from elsewhere: each row
// goes straight into the pages, so that the rows are never held twice.
class DatabaseBuilder {
  public:
    // `table` gives the name and the columns; its rows, if any, come first. Throws what
    // buildDatabase() throws for the table's definition and the password.
    DatabaseBuilder(const NewTable& table, const WriteOptions& options);
    DatabaseBuilder(DatabaseBuilder&&) noexcept;
    DatabaseBuilder& operator=(DatabaseBuilder&&) noexcept;
    ~DatabaseBuilder();

    // One value per column, as NewTable::rows holds them. Throws jet::Error when a value does
    // not fit its column or the file would outgrow kMaxFileSize.
    void addRow(std::span<const Value> values);
    std::size_t rowCount() const;
    // Completes the image and hands it to `sink` in order, in blocks of about a megabyte, so
    // that it is never copied whole; the builder is spent.
    void finish(const std::function<void(std::span<const std::uint8_t>)>& sink);
    // The same into one buffer.
    std::vector<std::uint8_t> finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace jet
