#include "engine/read/read_row.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/read/read_errors.h"
#include "engine/text/text_codec.h"
#include "system/byteorder/byte_order.h"

namespace jet::read {

namespace {

// Bytes a fixed column takes: its type's size, or for a type without one (and for a calculated
// column, whose values are wrapped) the column's length.
std::size_t fixedFieldSize(const ColumnDef& column) {
    const std::uint16_t typeSize = fixedSizeOf(column.info.type);
    return typeSize != 0 && !column.info.calculated ? typeSize : column.info.length;
}

// A Boolean lives in the null mask alone, and is never null; a calculated one is stored as a value.
bool inNullMaskOnly(const ColumnDef& column) {
    return column.info.type == ColumnType::Boolean && !column.info.calculated;
}

// The value inside a calculated column's stored bytes; nothing when they are too short to hold
// one. A length beyond the bytes takes what there is.
std::optional<std::span<const std::uint8_t>> unwrapCalculated(
    std::span<const std::uint8_t> stored) {
    if (stored.size() < kCalculatedValue) return std::nullopt;
    const std::size_t length = byteorder::loadU32(stored.data() + kCalculatedValueLength);
    return stored.subspan(kCalculatedValue, std::min(length, stored.size() - kCalculatedValue));
}

// A calculated Numeric: its own scale and sign, and a magnitude of as many bytes as its length
// gives (a multiple of four, at most sixteen; a length of 0 means all there is), stored as
// little-endian 64-bit halves, most significant first, after a 32-bit word when the count is odd.
// Nothing when the bytes hold no such value.
std::optional<Numeric> calculatedNumeric(std::span<const std::uint8_t> value) {
    if (value.size() < kCalculatedNumericWords) return std::nullopt;
    const std::size_t recorded = byteorder::loadU16(value.data());
    const std::size_t available = value.size() - kCalculatedNumericWords;
    const std::size_t stated = recorded >= 2 ? recorded - 2 : available;
    const std::size_t size = std::min<std::size_t>({stated / 4 * 4, 16, available / 4 * 4});
    const std::uint8_t* p = value.data() + kCalculatedNumericWords;
    Numeric n;
    n.scale = value[kCalculatedNumericScale];
    n.negative = value[kCalculatedNumericSign] != 0;
    std::size_t word = 4 - size / 4;  // most significant first, ending at words[3]
    std::size_t at = 0;
    if (size % 8 != 0) {
        n.words[word++] = byteorder::loadU32(p);
        at = 4;
    }
    for (; at < size; at += 8) {
        const std::uint64_t half = byteorder::loadU64(p + at);
        n.words[word++] = static_cast<std::uint32_t>(half >> 32);
        n.words[word++] = static_cast<std::uint32_t>(half);
    }
    return n;
}

}  // namespace

RowDecoder::RowDecoder(const TableDef& table, LongValueReader& longValues, ReadBudget& budget)
    : table_(table),
      numberSize_(table.format->rowNumberSize),
      longValues_(longValues),
      budget_(budget) {
    plan_.reserve(table.columns.size());
    for (const ColumnDef& column : table.columns) plan_.push_back(planFor(column));
}

// Only where the shortcut does exactly what locate() and store() would do: a Long in the fixed
// area with its four bytes, a Text or Memo in the variable area.
RowDecoder::Step RowDecoder::planFor(const ColumnDef& column) const {
    const std::size_t size = fixedFieldSize(column);
    Step step;
    step.number = column.info.number;
    if (column.info.calculated) {
        step.path = Path::Other;
    } else if (column.info.type == ColumnType::Long && column.fixed && size == 4) {
        step.path = Path::Long;
        step.place = static_cast<std::uint16_t>(numberSize_ + column.fixedOffset);
    } else if (column.info.type == ColumnType::Text && !column.fixed) {
        step.path = Path::Text;
        step.place = column.varIndex;
    } else if (column.info.type == ColumnType::Memo && !column.fixed) {
        step.path = Path::Memo;
        step.place = column.varIndex;
    }
    return step;
}

// Row layout: column count, fixed area, variable data; from the end backwards the null mask,
// the variable-offset count, then the offsets (Jet 4.0: two bytes each; Jet 3: the jump table
// and one low byte each), entry i before entry i + 1, and last the end of the variable data.
RowDecoder::Layout RowDecoder::parse(const RowRef& row) {
    const auto b = row.bytes;
    const std::size_t len = b.size();
    const auto number = [&](std::size_t at) -> std::size_t {
        return numberSize_ == 1 ? b[at] : byteorder::loadU16(b.data() + at);
    };
    if (len < numberSize_) throwDamagedRow(row.page, row.row, "行太短");
    Layout layout;
    layout.storedColumns = number(0);
    const std::size_t maskBytes = nullMaskSize(layout.storedColumns);
    if (len < numberSize_ + maskBytes) throwDamagedRow(row.page, row.row, "行比空值位图还短");
    layout.maskStart = len - maskBytes;
    layout.fixedLimit = layout.maskStart;
    if (table_.varColumnCount == 0) return layout;

    if (len < 2 * numberSize_ + maskBytes) throwDamagedRow(row.page, row.row, "行没有变长字段表");
    layout.varCount = number(layout.maskStart - numberSize_);
    readOffsets(row, layout);
    layout.fixedLimit = varOffset(0);
    return layout;
}

void RowDecoder::readOffsets(const RowRef& row, const Layout& layout) {
    const auto b = row.bytes;
    const std::size_t entries = layout.varCount + 1;
    // Where the offset table starts; nothing of the variable data may lie past it.
    std::size_t tableStart = 0;
    offsets_.resize(entries);
    if (numberSize_ == 2) {
        if (layout.maskStart < 2 + 2 + 2 * entries) {
            throwDamagedRow(row.page, row.row, "变长字段表超出了行");
        }
        tableStart = layout.maskStart - 2 - 2 * entries;
        for (std::size_t i = 0; i < entries; ++i) {
            offsets_[i] = byteorder::loadU16(b.data() + layout.maskStart - 4 - 2 * i);
        }
    } else {
        // One byte per offset; the jump table says from which entry on 256 more is added. There
        // is one jump byte per 256 bytes of row; the last is a dummy when the offset table itself
        // starts below its boundary.
        const std::size_t jumps = (b.size() - 1) / 256;
        if (layout.maskStart < 1 + 1 + jumps + entries) {
            throwDamagedRow(row.page, row.row, "变长字段表超出了行");
        }
        tableStart = layout.maskStart - 1 - jumps - entries;
        const std::uint8_t* jump = b.data() + layout.maskStart - 2;  // jump k at jump[-k]
        const std::size_t usedJumps = tableStart / 256 < jumps ? jumps - 1 : jumps;
        std::size_t crossed = 0;
        for (std::size_t i = 0; i < entries; ++i) {
            while (crossed < usedJumps && *(jump - crossed) == i) ++crossed;
            offsets_[i] =
                static_cast<std::uint16_t>(b[layout.maskStart - 2 - jumps - i] + 256 * crossed);
        }
    }
    std::size_t previous = numberSize_;
    for (std::size_t i = 0; i < entries; ++i) {
        if (offsets_[i] < previous || offsets_[i] > tableStart) {
            throwDamagedRow(row.page, row.row, "变长字段的偏移越界");
        }
        previous = offsets_[i];
    }
}

void RowDecoder::decodeInto(const RowRef& row, Table& out) {
    const Layout layout = parse(row);
    const std::uint8_t* const bytes = row.bytes.data();
    // The plan's bounds are read once: the calls below could change any member as far as the
    // compiler can tell, and would make it read them again for every column.
    const Step* const plan = plan_.data();
    const std::size_t columns = plan_.size();
    for (std::size_t c = 0; c < columns; ++c) {
        const Step step = plan[c];
        if (step.path == Path::Other) {
            decodeColumn(row, layout, c, out);
            continue;
        }
        const bool set = step.number < layout.storedColumns &&
                         ((bytes[layout.maskStart + step.number / 8] >> (step.number % 8)) & 1);
        if (!set) {
            out.appendNull(c);
        } else if (step.path == Path::Long) {
            if (step.place + std::size_t{4} > layout.fixedLimit) {
                throwDamagedRow(row.page, row.row, "定长字段超出了行的定长区");
            }
            out.appendInteger(c, static_cast<std::int32_t>(byteorder::loadU32(bytes + step.place)));
        } else if (step.place >= layout.varCount) {
            out.appendNull(c);  // a column added after the row was written
        } else {
            const std::size_t from = varOffset(step.place);
            const std::size_t to = varOffset(step.place + std::size_t{1});
            const auto field = row.bytes.subspan(from, to - from);
            if (step.path == Path::Text) {
                budget_.charge(field.size(), row);
                storeText(field, out, c);
            } else {
                storeText(longValues_.read(row, field), out, c);
            }
        }
    }
}

void RowDecoder::decodeColumn(const RowRef& row, const Layout& layout, std::size_t c, Table& out) {
    const ColumnDef& column = table_.columns[c];
    if (!column.info.valueTypeKnown) return out.appendNull(c);
    const Field field = locate(row, layout, column);
    if (inNullMaskOnly(column)) {
        out.append(c, field.present);
    } else if (!field.present) {
        out.appendNull(c);
    } else if (column.info.calculated) {
        out.append(c, calculatedValue(row, column, field.bytes));
    } else {
        store(row, column, field.bytes, out, c);
    }
}

void RowDecoder::decodeSome(const RowRef& row, std::span<const std::size_t> which,
                            std::span<Value> out) {
    const Layout layout = parse(row);
    for (std::size_t i = 0; i < which.size(); ++i) {
        const ColumnDef& column = table_.columns[which[i]];
        if (!column.info.valueTypeKnown) {
            out[i] = std::monostate{};
            continue;
        }
        const Field field = locate(row, layout, column);
        if (inNullMaskOnly(column)) {
            out[i] = field.present;
        } else if (!field.present) {
            out[i] = std::monostate{};
        } else if (column.info.calculated) {
            out[i] = calculatedValue(row, column, field.bytes);
        } else {
            out[i] = convert(row, column, field.bytes);
        }
    }
}

RowDecoder::Field RowDecoder::locate(const RowRef& row, const Layout& layout,
                                     const ColumnDef& column) const {
    const std::size_t number = column.info.number;
    const bool set = number < layout.storedColumns &&
                     ((row.bytes[layout.maskStart + number / 8] >> (number % 8)) & 1) != 0;
    if (inNullMaskOnly(column) || !set) return {set, {}};

    if (column.fixed) {
        const std::size_t size = fixedFieldSize(column);
        const std::size_t start = numberSize_ + std::size_t{column.fixedOffset};
        if (start + size > layout.fixedLimit) {
            throwDamagedRow(row.page, row.row, "定长字段超出了行的定长区");
        }
        return {true, row.bytes.subspan(start, size)};
    }
    // Columns added after the row was written have no entry: null.
    if (column.varIndex >= layout.varCount) return {};
    const std::size_t from = varOffset(column.varIndex);
    const std::size_t to = varOffset(column.varIndex + std::size_t{1});
    return {true, row.bytes.subspan(from, to - from)};
}

// Texts and byte strings go straight into the table's buffers; everything else is small.
void RowDecoder::store(const RowRef& row, const ColumnDef& column,
                       std::span<const std::uint8_t> field, Table& out, std::size_t c) {
    std::span<const std::uint8_t> bytes;
    switch (column.info.type) {
        case ColumnType::Text:
            budget_.charge(field.size(), row);
            return storeText(field, out, c);
        case ColumnType::Memo:
            return storeText(longValues_.read(row, field), out, c);
        case ColumnType::Long:  // the commonest number: straight in, no jet::Value
            if (field.size() != 4) throwDamagedRow(row.page, row.row, "字段长度与列类型不符");
            return out.appendInteger(c,
                                     static_cast<std::int32_t>(byteorder::loadU32(field.data())));
        case ColumnType::OLE:
            bytes = longValues_.read(row, field);
            break;
        case ColumnType::Binary:
        case ColumnType::GUID:
        case ColumnType::FixedBinary:
        case ColumnType::DateTimeExtended:
            budget_.charge(field.size(), row);
            bytes = field;
            break;
        default:
            return out.append(c, convert(row, column, field));
    }
    auto& buffer = out.bytesBuffer();
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    out.endValue(c);
}

void RowDecoder::storeText(std::span<const std::uint8_t> stored, Table& out, std::size_t c) const {
    if (table_.format->textInCodePage) {
        const std::u16string text = decodeStoredText(stored);
        char16_t* const room = out.textRoom(text.size());
        out.endText(c, std::copy(text.begin(), text.end(), room));
        return;
    }
    char16_t* const room = out.textRoom(decodedUnitsAtMost(stored));
    out.endText(c, decodeTextInto(stored, room));
}

std::u16string RowDecoder::decodeStoredText(std::span<const std::uint8_t> stored) const {
    return table_.format->textInCodePage ? decodeCodePageText(stored, table_.codePage)
                                         : decodeText(stored);
}

// Access stores a calculated value wrapped, and may store a null as a value of no bytes. A value
// that does not fit its type reads as null: the column is never the one a question needs, and the
// other columns of the row are still worth reading.
Value RowDecoder::calculatedValue(const RowRef& row, const ColumnDef& column,
                                  std::span<const std::uint8_t> field) {
    const ColumnType type = column.info.type;
    const auto value =
        unwrapCalculated(type == ColumnType::Memo ? longValues_.read(row, field) : field);
    if (!value) return std::monostate{};
    switch (type) {
        case ColumnType::Boolean:
            return !value->empty() && (*value)[0] != 0;
        case ColumnType::Text:
            budget_.charge(value->size(), row);
            return decodeStoredText(*value);
        case ColumnType::Memo:  // charged as it was read
            return decodeStoredText(*value);
        case ColumnType::Numeric:
            if (const auto n = calculatedNumeric(*value)) return *n;
            return std::monostate{};
        default: {
            const std::size_t size = fixedSizeOf(type);
            if (size == 0 || value->size() < size) return std::monostate{};
            return convert(row, column, value->first(size));
        }
    }
}

Value RowDecoder::convert(const RowRef& row, const ColumnDef& column,
                          std::span<const std::uint8_t> field) {
    const ColumnType type = column.info.type;
    const std::uint16_t typeSize = fixedSizeOf(type);
    if (typeSize != 0 && field.size() != typeSize) {
        throwDamagedRow(row.page, row.row, "字段长度与列类型不符");
    }
    const std::uint8_t* p = field.data();
    switch (type) {
        case ColumnType::Byte:
            return std::int64_t{p[0]};
        case ColumnType::Integer:
            return std::int64_t{static_cast<std::int16_t>(byteorder::loadU16(p))};
        case ColumnType::Long:
        case ColumnType::Complex:
            return std::int64_t{static_cast<std::int32_t>(byteorder::loadU32(p))};
        case ColumnType::Currency:
        case ColumnType::BigInt:
            return static_cast<std::int64_t>(byteorder::loadU64(p));
        case ColumnType::Single:
            return double{byteorder::loadF32(p)};
        case ColumnType::Double:
        case ColumnType::DateTime:
            return byteorder::loadF64(p);
        case ColumnType::Numeric: {
            Numeric n;
            n.negative = (p[0] & 0x80) != 0;
            for (int w = 0; w < 4; ++w) n.words[w] = byteorder::loadU32(p + 1 + 4 * w);
            n.scale = column.info.scale;
            return n;
        }
        case ColumnType::Text:
            budget_.charge(field.size(), row);
            return decodeStoredText(field);
        case ColumnType::Memo:
            return decodeStoredText(longValues_.read(row, field));
        case ColumnType::OLE: {
            const auto data = longValues_.read(row, field);
            return std::vector<std::uint8_t>(data.begin(), data.end());
        }
        default:  // Binary, GUID, FixedBinary, DateTimeExtended: bytes as stored
            budget_.charge(field.size(), row);
            return std::vector<std::uint8_t>(field.begin(), field.end());
    }
}

}  // namespace jet::read
