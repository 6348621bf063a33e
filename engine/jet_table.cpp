#include "engine/jet_table.h"

#include <algorithm>
#include <bit>

namespace jet {

namespace {

// Unused text room worth giving back (2 MB).
constexpr std::size_t kSpareTextUnits = std::size_t{1} << 20;
// Rows a table has room for before it first grows.
constexpr std::size_t kFirstRowRoom = 16;

}  // namespace

Table::Table(std::u16string name, std::vector<ColumnInfo> columns)
    : name_(std::move(name)), columns_(std::move(columns)), data_(columns_.size()) {
    growRows(kFirstRowRoom);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        ColumnData& data = data_[c];
        data.kind = typeFacts(columns_[c].type).kind;
        if (data.kind == Kind::Text) {
            data.previous = lastText_;
            lastText_ = c;
        } else if (data.kind == Kind::Bytes) {
            data.previous = lastBytes_;
            lastBytes_ = c;
        }
    }
}

Value Table::value(std::size_t row, std::size_t column) const {
    const ColumnData& data = data_[column];
    if (!data.present[row]) return std::monostate{};
    const std::uint64_t word = data.words[row];
    switch (data.kind) {
        case Kind::Boolean:
            return word != 0;
        case Kind::Integer:
            return static_cast<std::int64_t>(word);
        case Kind::Real:
            return std::bit_cast<double>(word);
        case Kind::Text: {
            const std::size_t from = start(row, column);
            return std::u16string(text_.data() + from, static_cast<std::size_t>(word) - from);
        }
        case Kind::Bytes:
            return std::vector<std::uint8_t>(bytes_.begin() + start(row, column),
                                             bytes_.begin() + static_cast<std::size_t>(word));
        case Kind::Numeric:
            return numerics_[static_cast<std::size_t>(word)];
    }
    return std::monostate{};
}

bool Table::isNull(std::size_t row, std::size_t column) const {
    return !data_[column].present[row];
}

void Table::reserveText(std::size_t units) {
    if (units > text_.size()) text_.resize(units);
}

void Table::growText(std::size_t units) {
    text_.resize(std::max(2 * text_.size(), textSize_ + units));
}

std::vector<Value> Table::row(std::size_t row) const {
    std::vector<Value> values;
    values.reserve(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) values.push_back(value(row, c));
    return values;
}

std::vector<std::vector<Value>> Table::copyRows() const {
    std::vector<std::vector<Value>> rows;
    rows.reserve(rowCount_);
    for (std::size_t r = 0; r < rowCount_; ++r) rows.push_back(row(r));
    return rows;
}

void Table::reserveRows(std::size_t rows) {
    // One more than asked: room for a next row stays after the last one, so that endRow() does
    // not double the storage just as the table is complete.
    if (rows >= rowRoom_) growRows(rows + 1);
}

void Table::growRows(std::size_t rows) {
    for (ColumnData& data : data_) {
        data.words.resize(rows);
        data.present.resize(rows);
    }
    rowRoom_ = rows;
}

void Table::releaseSpareText() {
    if (text_.size() > 2 * textSize_ + kSpareTextUnits) {
        text_.resize(textSize_);
        text_.shrink_to_fit();
    }
}

void Table::appendNull(std::size_t column) {
    ColumnData& data = data_[column];
    // A null text or byte string still marks where the next value starts.
    const bool buffered = data.kind == Kind::Text || data.kind == Kind::Bytes;
    put(data, buffered ? bufferEnd(data.kind) : 0, 0);
}

void Table::append(std::size_t column, const Value& value) {
    if (jet::isNull(value)) return appendNull(column);
    ColumnData& data = data_[column];
    std::uint64_t word = 0;
    switch (data.kind) {
        case Kind::Boolean:
            word = std::get<bool>(value) ? 1 : 0;
            break;
        case Kind::Integer:
            word = static_cast<std::uint64_t>(std::get<std::int64_t>(value));
            break;
        case Kind::Real:
            word = std::bit_cast<std::uint64_t>(std::get<double>(value));
            break;
        case Kind::Text: {
            const auto& text = std::get<std::u16string>(value);
            char16_t* const room = textRoom(text.size());
            return endText(column, std::copy(text.begin(), text.end(), room));
        }
        case Kind::Bytes: {
            const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
            bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
            return endValue(column);
        }
        case Kind::Numeric:
            word = numerics_.size();
            numerics_.push_back(std::get<Numeric>(value));
            break;
    }
    put(data, word, 1);
}

}  // namespace jet
