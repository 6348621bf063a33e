#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/jet_table.h"
#include "engine/jet_value.h"

namespace varnelo::bank_tool {

// TSV (the default) uses dump's escapes (tsv_escapes.h). CSV follows RFC 4180: fields separated
// by commas, lines ended by CR LF, every text in double quotes with "" for a quote inside, a
// null as an empty unquoted field, so that an empty text ("") stays apart from it.
enum class DumpFormat { Tsv, Csv };

// One value that is neither null nor a text (DumpWriter writes those) as a field: integers
// (BigInt, a Complex column's key) in decimal, Single and Double in their shortest round-trip
// form, Currency with four decimals, DateTime as YYYY-MM-DD HH:MM:SS, Date/Time Extended as
// YYYY-MM-DD HH:MM:SS.fffffff, Boolean as 1/0, binary (and a damaged Date/Time Extended) as
// upper-case hex, GUID in braces. None of these holds a separator, quote or line break, so they
// need no escaping in either format.
std::string formatField(const jet::Value& value, jet::ColumnType type);

// Thrown when the output cannot be written (a full disk, a closed pipe).
struct WriteFailure {};

// Writes a table as text through a buffer of fixed size: each value is converted and escaped
// straight into the buffer, which goes to the stream whenever it is full, so that the output is
// never held whole. Every write to the stream is checked.
class DumpWriter {
  public:
    DumpWriter(std::ostream& out, DumpFormat format);

    // The header line of column names.
    void header(const std::vector<jet::ColumnInfo>& columns);
    // One line for row `row` of `table`. A calculated column of unknown value type
    // (jet::ColumnInfo::valueTypeKnown) gives an empty field, not a null.
    void row(const jet::Table& table, std::size_t row);
    // One text on a line of its own (a table name).
    void line(std::u16string_view text);
    // Writes what is left in the buffer and flushes the stream. Throws WriteFailure.
    void finish();

  private:
    void put(char c) {
        if (used_ == buffer_.size()) drain();
        buffer_[used_++] = c;
    }
    void put(std::string_view text);
    void text(std::u16string_view text);
    // A text with nothing to escape, as UTF-8.
    void putConverted(std::u16string_view run);
    void endLine();
    void drain();

    std::ostream& out_;
    DumpFormat format_;
    std::array<char, 64 * 1024> buffer_;
    std::size_t used_ = 0;
};

}  // namespace varnelo::bank_tool
