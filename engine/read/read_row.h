#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/jet_table.h"
#include "engine/jet_value.h"
#include "engine/read/read_budget.h"
#include "engine/read/read_data_page.h"
#include "engine/read/read_long_value.h"
#include "engine/read/read_table_def.h"

namespace jet::read {

// Turns the bytes of a row into values, checking every offset against the row first.
class RowDecoder {
  public:
    RowDecoder(const TableDef& table, LongValueReader& longValues, ReadBudget& budget);

    // Appends the row to `out`, a table with this table's columns.
    void decodeInto(const RowRef& row, Table& out);
    // Only the columns at `which` (indexes into the table's columns); out[i] gets which[i].
    void decodeSome(const RowRef& row, std::span<const std::size_t> which, std::span<Value> out);

  private:
    struct Layout {
        std::size_t storedColumns = 0;  // columns the row was written with
        std::size_t maskStart = 0;      // null mask: one bit per column number, 1 = has a value
        std::size_t varCount = 0;       // entries of the variable-offset table
        std::size_t fixedLimit = 0;     // fixed values must end here
    };

    // Reads the row's layout and its variable offsets (into offsets_), checking them all.
    Layout parse(const RowRef& row);
    void readOffsets(const RowRef& row, const Layout& layout);
    // Where variable field i starts; entry varCount is where the last one ends.
    std::size_t varOffset(std::size_t i) const { return offsets_[i]; }
    // Where a column's value lies in the row. Boolean columns have no bytes: `present` is the
    // value itself (except for a calculated one).
    struct Field {
        bool present = false;
        std::span<const std::uint8_t> bytes;
    };
    Field locate(const RowRef& row, const Layout& layout, const ColumnDef& column) const;
    Value convert(const RowRef& row, const ColumnDef& column, std::span<const std::uint8_t> field);
    Value calculatedValue(const RowRef& row, const ColumnDef& column,
                          std::span<const std::uint8_t> field);
    void store(const RowRef& row, const ColumnDef& column, std::span<const std::uint8_t> field,
               Table& out, std::size_t c);
    void storeText(std::span<const std::uint8_t> stored, Table& out, std::size_t c) const;
    std::u16string decodeStoredText(std::span<const std::uint8_t> stored) const;
    // A column decodeInto() has no shortcut for.
    void decodeColumn(const RowRef& row, const Layout& layout, std::size_t c, Table& out);

    // How decodeInto() takes each column, settled once from the definition: the commonest
    // columns of a table (a Long key, Text and Memo values) go straight from the row into the
    // table; the rest take the general way.
    enum class Path : std::uint8_t { Long, Text, Memo, Other };
    struct Step {
        Path path = Path::Other;
        std::uint16_t number = 0;  // the column's bit in the null mask
        std::uint16_t place = 0;   // Long: where it starts in the row; Text, Memo: var index
    };
    Step planFor(const ColumnDef& column) const;

    const TableDef& table_;
    // Bytes of the row's column count, variable-offset count and each offset: 1 in Jet 3, 2 in
    // Jet 4.0. The fixed area starts right after the column count.
    const std::size_t numberSize_;
    LongValueReader& longValues_;
    ReadBudget& budget_;
    std::vector<Step> plan_;              // one per column of table_
    std::vector<std::uint16_t> offsets_;  // of the row last parsed
};

}  // namespace jet::read
