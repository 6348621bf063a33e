#include "engine/jet_row_reader.h"

#include "engine/read/read_budget.h"
#include "engine/read/read_long_value.h"
#include "engine/read/read_row.h"
#include "engine/read/read_table_def.h"
#include "engine/read/read_table_scan.h"

namespace jet {

// The pieces of a table read, in the order they refer to one another; they stay in place, as
// each holds references to those before it.
struct RowReader::State {
    State(const read::PageSource& pages, std::u16string name, read::TableDef tableDef)
        : def(std::move(tableDef)),
          budget(pages.fileSize()),
          longValues(pages, budget),
          decoder(def, longValues, budget),
          scan(pages, def),
          row(std::move(name), read::columnInfos(def)) {}

    read::TableDef def;
    read::ReadBudget budget;
    read::LongValueReader longValues;
    read::RowDecoder decoder;
    read::TableScan scan;
    Table row;
};

RowReader::RowReader(const read::PageSource& pages, std::u16string name, read::TableDef def)
    : state_(std::make_unique<State>(pages, std::move(name), std::move(def))) {}
RowReader::RowReader(RowReader&&) noexcept = default;
RowReader& RowReader::operator=(RowReader&&) noexcept = default;
RowReader::~RowReader() = default;

const Table& RowReader::row() const { return state_->row; }

bool RowReader::next() {
    State& state = *state_;
    state.row.clearRows();
    read::RowRef at;
    if (!state.scan.next(at)) return false;
    state.decoder.decodeInto(at, state.row);
    state.row.endRow();
    return true;
}

bool RowReader::nextValueOf(std::size_t column, Value& value) {
    State& state = *state_;
    state.row.clearRows();
    read::RowRef at;
    if (!state.scan.next(at)) return false;
    state.decoder.decodeSome(at, {&column, 1}, {&value, 1});
    return true;
}

}  // namespace jet
