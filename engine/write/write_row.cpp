#include "engine/write/write_row.h"

#include <cassert>
#include <limits>
#include <string>

#include "engine/date_time.h"
#include "engine/jet_error.h"
#include "engine/text/text_codec.h"
#include "engine/text/utf8_text.h"
#include "system/byteorder/byte_order.h"

namespace jet {

namespace {

// The column count, the variable-offset count and each offset.
constexpr std::size_t kNumberSize = kJet4.rowNumberSize;

std::string where(std::size_t rowNumber, const ColumnDef& column) {
    return "第 " + std::to_string(rowNumber) + " 行“" + utf8FromUtf16(column.info.name) + "”列：";
}

std::int64_t integerIn(const Value& value, std::int64_t low, std::int64_t high,
                       std::size_t rowNumber, const ColumnDef& column) {
    const auto* number = std::get_if<std::int64_t>(&value);
    if (!number) throw Error(where(rowNumber, column) + "应为整数。");
    if (*number < low || *number > high) {
        throw Error(where(rowNumber, column) + "整数 " + std::to_string(*number) + " 超出范围。");
    }
    return *number;
}

void encodeFixed(const ColumnDef& column, const Value& value, std::size_t rowNumber,
                 std::uint8_t* out) {
    constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
    switch (column.info.type) {
        case ColumnType::Long:
        case ColumnType::Complex:
            byteorder::storeU32(
                out, static_cast<std::uint32_t>(
                         integerIn(value, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max(), rowNumber, column)));
            return;
        case ColumnType::Integer:
            byteorder::storeU16(
                out, static_cast<std::uint16_t>(
                         integerIn(value, std::numeric_limits<std::int16_t>::min(),
                                   std::numeric_limits<std::int16_t>::max(), rowNumber, column)));
            return;
        case ColumnType::BigInt:
        case ColumnType::Currency:
            byteorder::storeU64(out, static_cast<std::uint64_t>(integerIn(
                                         value, kInt64Min, kInt64Max, rowNumber, column)));
            return;
        case ColumnType::Double:
        case ColumnType::DateTime: {
            const auto* number = std::get_if<double>(&value);
            if (!number) throw Error(where(rowNumber, column) + "应为日期时间或数。");
            byteorder::storeF64(out, *number);
            return;
        }
        case ColumnType::DateTimeExtended: {
            const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value);
            if (!bytes || bytes->size() != kDateTimeExtendedSize) {
                throw Error(where(rowNumber, column) + "应为扩展日期时间。");
            }
            std::copy(bytes->begin(), bytes->end(), out);
            return;
        }
        default:
            throw Error(where(rowNumber, column) + "不支持的列类型。");
    }
}

// The bytes of a calculated value as Access stores them, inside the wrapper the reader takes
// off (read_row.cpp).
std::vector<std::uint8_t> encodeCalculated(const ColumnDef& column, const Value& value,
                                           std::size_t rowNumber) {
    std::vector<std::uint8_t> data;
    const ColumnType type = column.info.type;
    if (type == ColumnType::Boolean) {
        const auto* flag = std::get_if<bool>(&value);
        if (!flag) throw Error(where(rowNumber, column) + "应为是/否值。");
        data.push_back(*flag ? 0xFF : 0x00);
    } else if (isTextual(type)) {
        const auto* text = std::get_if<std::u16string>(&value);
        if (!text) throw Error(where(rowNumber, column) + "应为文本。");
        data = encodeText(*text, {.compressible = false, .memo = type == ColumnType::Memo});
    } else if (type == ColumnType::Numeric) {
        const auto* n = std::get_if<Numeric>(&value);
        if (!n || n->words[0] != 0)
            throw Error(where(rowNumber, column) + "应为 96 位以内的小数。");
        // Twelve bytes: the high word, then the low 64 bits, each little-endian.
        data.resize(kCalculatedNumericWords + 12);
        byteorder::storeU16(data.data(), static_cast<std::uint16_t>(data.size() - 2));
        data[kCalculatedNumericScale] = n->scale;
        data[kCalculatedNumericSign] = n->negative ? 0x80 : 0;
        byteorder::storeU32(&data[kCalculatedNumericWords], n->words[1]);
        byteorder::storeU64(&data[kCalculatedNumericWords + 4],
                            (std::uint64_t{n->words[2]} << 32) | n->words[3]);
    } else {
        data.resize(fixedSizeOf(type));
        encodeFixed(column, value, rowNumber, data.data());
    }
    std::vector<std::uint8_t> stored(kCalculatedValueExtra + data.size(), 0);
    byteorder::storeU32(&stored[kCalculatedValueLength], static_cast<std::uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), stored.begin() + kCalculatedValue);
    return stored;
}

// The stored bytes of a variable-length value (for long values: the data they refer to).
std::vector<std::uint8_t> encodeVariable(const ColumnDef& column, const Value& value,
                                         std::size_t rowNumber) {
    if (column.info.calculated) return encodeCalculated(column, value, rowNumber);
    if (isTextual(column.info.type)) {
        const auto* text = std::get_if<std::u16string>(&value);
        if (!text) throw Error(where(rowNumber, column) + "应为文本。");
        if (column.info.type == ColumnType::Text && text->size() * 2 > column.info.length) {
            throw Error(where(rowNumber, column) + "文本超过 " +
                        std::to_string(column.info.length / 2) + " 个字符。");
        }
        try {
            return encodeText(*text,
                              {.compressible = true, .memo = column.info.type == ColumnType::Memo});
        } catch (const Error& e) {
            throw Error(where(rowNumber, column) + e.what());
        }
    }
    const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value);
    if (!bytes) throw Error(where(rowNumber, column) + "应为二进制数据。");
    if (column.info.type == ColumnType::Binary && bytes->size() > column.info.length) {
        throw Error(where(rowNumber, column) + "数据超过 " + std::to_string(column.info.length) +
                    " 字节。");
    }
    return *bytes;
}

}  // namespace

std::vector<std::uint8_t> encodeRow(const TableLayout& layout, std::span<const Value> values,
                                    std::span<LongValueWriter* const> longValues,
                                    std::size_t rowNumber) {
    const std::size_t columnCount = layout.columns.size();
    if (values.size() != columnCount) {
        throw Error("第 " + std::to_string(rowNumber) + " 行的值个数与列数不符。");
    }
    const std::size_t maskSize = nullMaskSize(columnCount);
    const std::size_t trailerSize =
        maskSize + (layout.varCount > 0 ? kNumberSize * (1 + layout.varCount + 1) : 0);

    std::vector<std::uint8_t> fixedArea(layout.fixedSize, 0);
    std::vector<std::uint8_t> mask(maskSize, 0);
    std::vector<std::vector<std::uint8_t>> variable(layout.varCount);
    // First pass: everything except where long values go; a long value counts as its
    // reference field, the smallest it can take.
    std::size_t rowSize = kNumberSize + layout.fixedSize + trailerSize;
    for (std::size_t c = 0; c < columnCount; ++c) {
        const ColumnDef& column = layout.columns[c];
        if (isNull(values[c])) continue;
        mask[column.info.number / 8] |= static_cast<std::uint8_t>(1u << (column.info.number % 8));
        if (column.fixed) {
            encodeFixed(column, values[c], rowNumber, &fixedArea[column.fixedOffset]);
            continue;
        }
        variable[column.varIndex] = encodeVariable(column, values[c], rowNumber);
        if (isLongValue(column.info.type)) {
            if (variable[column.varIndex].size() > kMaxLongValue) {
                throw Error(where(rowNumber, column) + "内容超过 " +
                            std::to_string((kMaxLongValue + 1) >> 20) + " MB。");
            }
            rowSize += kLongValueField;
        } else {
            rowSize += variable[column.varIndex].size();
        }
    }
    if (rowSize > kJet4MaxRow) {
        throw Error("第 " + std::to_string(rowNumber) + " 行太长：一行最多 " +
                    std::to_string(kJet4MaxRow) + " 字节。");
    }
    // Second pass: short long values stay in the row while it has room, in column order.
    for (std::size_t c = 0; c < columnCount; ++c) {
        const ColumnDef& column = layout.columns[c];
        if (!isLongValue(column.info.type) || isNull(values[c])) continue;
        std::vector<std::uint8_t>& data = variable[column.varIndex];
        if (data.size() <= kMaxInlineLongValue && rowSize + data.size() <= kJet4MaxRow) {
            rowSize += data.size();
            data = inlineLongValue(data);
        } else {
            const auto field = longValues[c]->store(data);
            data.assign(field.begin(), field.end());
        }
    }

    std::vector<std::uint8_t> row(rowSize, 0);
    byteorder::storeU16(row.data(), static_cast<std::uint16_t>(columnCount));
    std::copy(fixedArea.begin(), fixedArea.end(),
              row.begin() + static_cast<std::ptrdiff_t>(kNumberSize));
    std::size_t offset = kNumberSize + layout.fixedSize;
    const std::size_t maskStart = rowSize - maskSize;
    if (layout.varCount > 0) {
        byteorder::storeU16(&row[maskStart - kNumberSize], layout.varCount);
        for (std::size_t i = 0; i < variable.size(); ++i) {
            byteorder::storeU16(&row[maskStart - kNumberSize * (2 + i)],
                                static_cast<std::uint16_t>(offset));
            std::copy(variable[i].begin(), variable[i].end(),
                      row.begin() + static_cast<std::ptrdiff_t>(offset));
            offset += variable[i].size();
        }
        byteorder::storeU16(&row[maskStart - kNumberSize * (2 + variable.size())],
                            static_cast<std::uint16_t>(offset));
    }
    assert(offset == rowSize - trailerSize);
    std::copy(mask.begin(), mask.end(), row.begin() + static_cast<std::ptrdiff_t>(maskStart));
    return row;
}

}  // namespace jet
