#include "engine/read_row.h"

#include <string>

#include "engine/byte_order.h"
#include "engine/read_errors.h"
#include "engine/text_codec.h"

namespace jet::read {

RowDecoder::RowDecoder(const TableDef& table, LongValueReader& longValues, ReadBudget& budget)
    : table_(table), longValues_(longValues), budget_(budget) {
    plan_.reserve(table.columns.size());
    for (const ColumnDef& column : table.columns) plan_.push_back(planFor(column));
}

// Only where the shortcut does exactly what locate() and store() would do: a Long in the fixed
// area with its four bytes, a Text or Memo in the variable area.
RowDecoder::Step RowDecoder::planFor(const ColumnDef& column) {
    const std::size_t size = column.size != 0 ? column.size : column.info.length;
    Step step;
    step.number = column.info.number;
    if (column.info.type == ColumnType::Long && column.fixed && size == 4) {
        step.path = Path::Long;
        step.place = static_cast<std::uint16_t>(2 + column.fixedOffset);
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
// the variable-offset count, the offsets (entry i at len - M - 4 - 2i) and the end-of-data
// offset after them.
RowDecoder::Layout RowDecoder::parse(const RowRef& row) const {
    const auto b = row.bytes;
    const std::size_t len = b.size();
    if (len < 2) throwDamagedRow(row.page, row.row, "行太短");
    Layout layout;
    layout.storedColumns = loadU16(b.data());
    const std::size_t maskBytes = (layout.storedColumns + 7) / 8;
    if (len < 2 + maskBytes) throwDamagedRow(row.page, row.row, "行比空值位图还短");
    layout.maskStart = len - maskBytes;
    layout.fixedLimit = layout.maskStart;
    if (table_.varColumnCount == 0) return layout;

    if (len < 2 + maskBytes + 2) throwDamagedRow(row.page, row.row, "行没有变长字段表");
    layout.varCount = loadU16(b.data() + layout.maskStart - 2);
    if (len < 2 + maskBytes + 2 + 2 * (layout.varCount + 1)) {
        throwDamagedRow(row.page, row.row, "变长字段表超出了行");
    }
    const std::size_t tableStart = layout.maskStart - 4 - 2 * layout.varCount;
    std::size_t previous = 2;
    for (std::size_t i = 0; i <= layout.varCount; ++i) {
        const std::size_t offset = varOffset(row, layout, i);
        if (offset < previous || offset > tableStart) {
            throwDamagedRow(row.page, row.row, "变长字段的偏移越界");
        }
        previous = offset;
    }
    layout.fixedLimit = varOffset(row, layout, 0);
    return layout;
}

std::size_t RowDecoder::varOffset(const RowRef& row, const Layout& layout, std::size_t i) const {
    return loadU16(row.bytes.data() + layout.maskStart - 4 - 2 * i);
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
            out.appendInteger(c, static_cast<std::int32_t>(loadU32(bytes + step.place)));
        } else if (step.place >= layout.varCount) {
            out.appendNull(c);  // a column added after the row was written
        } else {
            const std::size_t from = varOffset(row, layout, step.place);
            const std::size_t to = varOffset(row, layout, step.place + std::size_t{1});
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
    const Field field = locate(row, layout, column);
    if (column.info.type == ColumnType::Boolean) {
        out.append(c, field.present);
    } else if (!field.present) {
        out.appendNull(c);
    } else {
        store(row, column, field.bytes, out, c);
    }
}

void RowDecoder::decodeSome(const RowRef& row, std::span<const std::size_t> which,
                            std::span<Value> out) {
    const Layout layout = parse(row);
    for (std::size_t i = 0; i < which.size(); ++i) {
        const ColumnDef& column = table_.columns[which[i]];
        const Field field = locate(row, layout, column);
        if (column.info.type == ColumnType::Boolean) {
            out[i] = field.present;
        } else if (!field.present) {
            out[i] = std::monostate{};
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
    // A Boolean lives in the null mask alone and is never null.
    if (column.info.type == ColumnType::Boolean || !set) return {set, {}};

    if (column.fixed) {
        const std::size_t size = column.size != 0 ? column.size : column.info.length;
        const std::size_t start = 2 + std::size_t{column.fixedOffset};
        if (start + size > layout.fixedLimit) {
            throwDamagedRow(row.page, row.row, "定长字段超出了行的定长区");
        }
        return {true, row.bytes.subspan(start, size)};
    }
    // Columns added after the row was written have no entry: null.
    if (column.varIndex >= layout.varCount) return {};
    const std::size_t from = varOffset(row, layout, column.varIndex);
    const std::size_t to = varOffset(row, layout, column.varIndex + std::size_t{1});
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
            return out.appendInteger(c, static_cast<std::int32_t>(loadU32(field.data())));
        case ColumnType::OLE:
            bytes = longValues_.read(row, field);
            break;
        case ColumnType::Binary:
        case ColumnType::GUID:
        case ColumnType::Complex:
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

void RowDecoder::storeText(std::span<const std::uint8_t> stored, Table& out, std::size_t c) {
    char16_t* const room = out.textRoom(decodedUnitsAtMost(stored));
    out.endText(c, decodeTextInto(stored, room));
}

Value RowDecoder::convert(const RowRef& row, const ColumnDef& column,
                          std::span<const std::uint8_t> field) {
    const ColumnType type = column.info.type;
    const std::uint16_t typeSize = fixedTypeSize(type);
    if (typeSize != 0 && field.size() != typeSize) {
        throwDamagedRow(row.page, row.row, "字段长度与列类型不符");
    }
    const std::uint8_t* p = field.data();
    switch (type) {
        case ColumnType::Byte:
            return std::int64_t{p[0]};
        case ColumnType::Integer:
            return std::int64_t{static_cast<std::int16_t>(loadU16(p))};
        case ColumnType::Long:
            return std::int64_t{static_cast<std::int32_t>(loadU32(p))};
        case ColumnType::Currency:
            return static_cast<std::int64_t>(loadU64(p));
        case ColumnType::Single:
            return double{loadF32(p)};
        case ColumnType::Double:
        case ColumnType::DateTime:
            return loadF64(p);
        case ColumnType::Numeric: {
            Numeric n;
            n.negative = (p[0] & 0x80) != 0;
            for (int w = 0; w < 4; ++w) n.words[w] = loadU32(p + 1 + 4 * w);
            n.scale = column.info.scale;
            return n;
        }
        case ColumnType::Text:
            budget_.charge(field.size(), row);
            return decodeText(field);
        case ColumnType::Memo:
            return decodeText(longValues_.read(row, field));
        case ColumnType::OLE: {
            const auto data = longValues_.read(row, field);
            return std::vector<std::uint8_t>(data.begin(), data.end());
        }
        default:  // Binary, GUID, the unnamed type 0x11: bytes as stored
            budget_.charge(field.size(), row);
            return std::vector<std::uint8_t>(field.begin(), field.end());
    }
}

}  // namespace jet::read
