#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/buffer_allocator.h"
#include "engine/jet_value.h"

namespace jet {

struct ColumnInfo {
    std::u16string name;
    ColumnType type = ColumnType::Long;
    std::uint16_t number = 0;    // column number (null-mask bit)
    std::uint16_t length = 0;    // stored length in bytes (Text: 2 x characters)
    std::uint8_t precision = 0;  // Numeric only
    std::uint8_t scale = 0;      // Numeric only
    // ACE: a calculated column, whose rows hold the value Access computed when they were
    // written. `type` is then the type of those values, which the column's ResultType property
    // names; when no property names a type this reader knows, `type` is what the column's
    // definition says and valueTypeKnown is false.
    bool calculated = false;
    // False for a calculated column of unknown value type, and for a column of an ACE type this
    // reader does not know (`type` holds its code): every value of the column reads as null.
    bool valueTypeKnown = true;
};

// A whole table, decoded and held in memory: columns in column-number order, rows in stored
// order. Values are kept column by column, one 8-byte word and one null bit per row, and every text
// (and every byte string) of the table lies in one shared buffer in the order the values were
// added, so that a table of many rows costs a handful of allocations instead of one per row and per
// text. value() builds the jet::Value on demand.
class Table {
  public:
    Table() = default;
    Table(std::u16string name, std::vector<ColumnInfo> columns);

    const std::u16string& name() const { return name_; }
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    std::size_t rowCount() const { return rowCount_; }

    // The value in `row` and `column`, both in range.
    Value value(std::size_t row, std::size_t column) const;
    bool isNull(std::size_t row, std::size_t column) const;
    // The text in `row` and `column` without copying it: empty when the value is null or not a
    // Text or Memo. Valid as long as the table and until the next row is added. Defined here:
    // a bank's load calls it for every text.
    std::optional<std::u16string_view> textView(std::size_t row, std::size_t column) const {
        const ColumnData& data = data_[column];
        if (data.kind != Kind::Text || !data.present[row]) return std::nullopt;
        const std::size_t from = start(row, column);
        return std::u16string_view(text_.data() + from,
                                   static_cast<std::size_t>(data.words[row]) - from);
    }
    // The whole number in `row` and `column` as stored, without building a Value: empty when the
    // value is null or the column is not of an integer type (Byte, Integer, Long, Currency; a
    // Currency is stored in ten-thousandths).
    std::optional<std::int64_t> storedInteger(std::size_t row, std::size_t column) const {
        const ColumnData& data = data_[column];
        if (data.kind != Kind::Integer || !data.present[row]) return std::nullopt;
        return static_cast<std::int64_t>(data.words[row]);
    }
    // Every value of one row, in column order.
    std::vector<Value> row(std::size_t row) const;
    // Every row; a copy of the whole table, meant for tests and small tables.
    std::vector<std::vector<Value>> copyRows() const;

    // Filling, row by row: each column of a row gets exactly one append (or one textRoom followed
    // by endText, or one bytesBuffer followed by endValue), in column order, then endRow(). A
    // text or byte string starts where the one added before it ends, which is what lets a row
    // find its own.
    void reserveRows(std::size_t rows);
    // Room for this many UTF-16 units of text in all, so that the shared buffer is not copied
    // as it grows; not a limit.
    void reserveText(std::size_t units);
    // Gives back the room reserveText() set aside when most of it went unused (a small table of
    // a large file); a buffer that is mostly used is left alone rather than copied.
    void releaseSpareText();
    void appendNull(std::size_t column);
    // A null, or a value of the alternative jet::Value uses for the column's type (another one
    // throws std::bad_variant_access); a text or byte string is copied in.
    void append(std::size_t column, const Value& value);
    // The same for a whole number in a column of an integer type (Byte, Integer, Long,
    // Currency), without building a jet::Value: the reader's path for every such value.
    void appendInteger(std::size_t column, std::int64_t value) {
        put(data_[column], static_cast<std::uint64_t>(value), 1);
    }
    // Room for a text of at most `units` units at the end of the text buffer, uninitialised: the
    // reader decodes straight into it and then calls endText() with where the text ends.
    // Both run once per text of a table, so they are defined here, where the reader's loop can
    // take them in.
    char16_t* textRoom(std::size_t units) {
        if (units > text_.size() - textSize_) growText(units);
        return text_.data() + textSize_;
    }
    void endText(std::size_t column, const char16_t* end) {
        textSize_ = static_cast<std::size_t>(end - text_.data());
        endValue(column);
    }
    // The buffer that holds the byte strings (variable columns other than texts): the reader
    // appends to it, then calls endValue() for the column.
    std::vector<std::uint8_t>& bytesBuffer() { return bytes_; }
    void endValue(std::size_t column) {
        ColumnData& data = data_[column];
        put(data, bufferEnd(data.kind), 1);
    }
    // Empties the table and keeps its room, for a reader that decodes one row at a time into
    // the same table.
    void clearRows() {
        rowCount_ = 0;
        textSize_ = 0;
        bytes_.clear();
        numerics_.clear();
    }
    void endRow() {
        if (++rowCount_ == rowRoom_) growRows(2 * rowRoom_);
    }

  private:
    using Kind = ValueKind;

    struct ColumnData {
        Kind kind = Kind::Integer;
        // Per row: the integer, the double's bits, the Boolean, the index into `numerics_`, or
        // for texts and byte strings where the value ends in its buffer. Both hold rowRoom_
        // entries, of which the first rowCount_ (and the row being filled) are in use; the rest
        // is never written before use.
        std::vector<std::uint64_t, BufferAllocator<std::uint64_t>> words;
        std::vector<std::uint8_t, BufferAllocator<std::uint8_t>> present;  // bytes, not bits
        // The column of the same buffer before this one in column order, if any: its value in
        // the same row ends where this column's value starts.
        std::size_t previous = kNone;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void growText(std::size_t units);
    // Every column has room for the row being filled (rowRoom_ > rowCount_ whenever a value is
    // added), so that adding one is two stores, with the check once per row in endRow().
    void put(ColumnData& data, std::uint64_t word, std::uint8_t present) {
        data.words[rowCount_] = word;
        data.present[rowCount_] = present;
    }
    void growRows(std::size_t rows);
    // Values were added row by row in column order: the one before (row, column) in the same
    // buffer is in the same row's previous column of that buffer, else in the previous row's
    // last.
    std::size_t start(std::size_t row, std::size_t column) const {
        const ColumnData& data = data_[column];
        if (data.previous != kNone)
            return static_cast<std::size_t>(data_[data.previous].words[row]);
        if (row == 0) return 0;
        const std::size_t last = data.kind == Kind::Text ? lastText_ : lastBytes_;
        return static_cast<std::size_t>(data_[last].words[row - 1]);
    }
    std::size_t bufferEnd(Kind kind) const {
        return kind == Kind::Text ? textSize_ : bytes_.size();
    }

    std::u16string name_;
    std::vector<ColumnInfo> columns_;
    std::vector<ColumnData> data_;
    std::size_t lastText_ = kNone;  // the last Text/Memo column
    std::size_t lastBytes_ = kNone;
    // The texts' storage: its first textSize_ units are in use, the rest is room, never written
    // before it is used.
    std::vector<char16_t, BufferAllocator<char16_t>> text_;
    std::size_t textSize_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::vector<Numeric> numerics_;
    std::size_t rowCount_ = 0;
    std::size_t rowRoom_ = 0;
};

}  // namespace jet
