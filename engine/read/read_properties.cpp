#include "engine/read/read_properties.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/read/read_budget.h"
#include "engine/read/read_long_value.h"
#include "engine/read/read_row.h"
#include "engine/read/read_table_scan.h"
#include "engine/text/text_codec.h"
#include "system/byteorder/byte_order.h"
#include "system/text/ascii_case.h"

namespace jet::read {

namespace {

// The type code of a Byte property's value.
constexpr std::uint8_t kByteProperty = static_cast<std::uint8_t>(ColumnType::Byte);

// Bytes read front to back, every read checked against the end.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }
    std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
        if (count > left()) return std::nullopt;
        const auto taken = bytes_.subspan(at_, count);
        at_ += count;
        return taken;
    }
    std::optional<std::uint32_t> u32() {
        const auto bytes = take(4);
        return bytes ? std::optional(byteorder::loadU32(bytes->data())) : std::nullopt;
    }
    std::optional<std::uint16_t> u16() {
        const auto bytes = take(2);
        return bytes ? std::optional(byteorder::loadU16(bytes->data())) : std::nullopt;
    }
    // A name: a u16 byte length, then plain UTF-16LE.
    std::optional<std::u16string> name() {
        const auto length = u16();
        const auto bytes = length ? take(*length) : std::nullopt;
        return bytes ? std::optional(decodePlainUtf16(*bytes)) : std::nullopt;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// A values block, past its block header: the name of what the values belong to, then the values.
// Returns the ResultType, if the block has one.
std::optional<std::uint8_t> blockResultType(Cursor block, std::u16string& owner,
                                            const std::vector<std::u16string>& names) {
    const auto ownerLength = block.u32();
    if (!ownerLength || *ownerLength < 4) return std::nullopt;
    const auto ownerBytes = block.take(*ownerLength - 4);
    if (!ownerBytes) return std::nullopt;
    Cursor ownerName(*ownerBytes);
    owner = ownerName.name().value_or(u"");

    while (!block.atEnd()) {
        const auto length = block.u16();
        if (!length || *length < kPropertyValueHeader) return std::nullopt;
        const auto entry = block.take(*length - 2);
        if (!entry) return std::nullopt;
        const std::uint8_t type = (*entry)[1];
        const std::size_t nameIndex = byteorder::loadU16(entry->data() + 2);
        const std::size_t size = byteorder::loadU16(entry->data() + 4);
        const auto data = entry->subspan(kPropertyValueHeader - 2);
        if (nameIndex < names.size() && names[nameIndex] == kResultTypeProperty &&
            type == kByteProperty && size == 1 && !data.empty()) {
            return data[0];
        }
    }
    return std::nullopt;
}

// The types whose calculated values this reader decodes (those Access computes).
bool decodableResultType(std::uint8_t code) {
    switch (static_cast<ColumnType>(code)) {
        case ColumnType::Boolean:
        case ColumnType::Byte:
        case ColumnType::Integer:
        case ColumnType::Long:
        case ColumnType::Currency:
        case ColumnType::Single:
        case ColumnType::Double:
        case ColumnType::DateTime:
        case ColumnType::Text:
        case ColumnType::Memo:
        case ColumnType::GUID:
        case ColumnType::Numeric:
        case ColumnType::BigInt:
            return true;
        default:
            return false;
    }
}

// The LvProp value of the catalog row of the table whose definition is at `tableDefPage`; empty
// when the catalog has none (or no LvProp column of the right type).
std::vector<std::uint8_t> tableProperties(const PageSource& source, std::uint32_t tableDefPage) {
    const TableDef catalog = readTableDef(source, kCatalogTableDefPage);
    std::optional<std::size_t> id, properties;
    for (std::size_t i = 0; i < catalog.columns.size(); ++i) {
        const ColumnInfo& info = catalog.columns[i].info;
        if (!info.valueTypeKnown) continue;
        if (text::namesEqual(info.name, u"Id") && isInt32Type(info.type)) id = i;
        if (text::namesEqual(info.name, u"LvProp") && info.type == ColumnType::OLE) properties = i;
    }
    if (!id || !properties) return {};

    ReadBudget budget(source.fileSize());
    LongValueReader longValues(source, budget);
    RowDecoder decoder(catalog, longValues, budget);
    TableScan scan(source, catalog);
    const std::array<std::size_t, 2> which = {*id, *properties};
    std::array<Value, 2> values;
    RowRef row;
    while (scan.next(row)) {
        decoder.decodeSome(row, which, values);
        const auto* rowId = std::get_if<std::int64_t>(&values[0]);
        if (!rowId || (static_cast<std::uint32_t>(*rowId) & kCatalogIdPageMask) != tableDefPage) {
            continue;
        }
        if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&values[1])) {
            return std::move(*bytes);
        }
    }
    return {};
}

}  // namespace

std::vector<std::pair<std::u16string, std::uint8_t>> columnResultTypes(
    std::span<const std::uint8_t> properties) {
    std::vector<std::pair<std::u16string, std::uint8_t>> found;
    Cursor cursor(properties);
    const auto magic = cursor.take(sizeof kPropertiesMagic);
    if (!magic || std::memcmp(magic->data(), kPropertiesMagic, sizeof kPropertiesMagic) != 0) {
        return found;
    }
    std::vector<std::u16string> names;
    while (!cursor.atEnd()) {
        const auto length = cursor.u32();
        const auto type = cursor.u16();
        if (!length || !type || *length < kPropertyBlockHeader) break;
        const auto content = cursor.take(*length - kPropertyBlockHeader);
        if (!content) break;
        if (*type == kPropertyNamesBlock) {
            names.clear();
            Cursor list(*content);
            while (!list.atEnd()) {
                auto name = list.name();
                if (!name) break;
                names.push_back(std::move(*name));
            }
        } else if (*type == kColumnPropertiesBlock) {
            std::u16string column;
            if (const auto code = blockResultType(Cursor(*content), column, names)) {
                found.emplace_back(std::move(column), *code);
            }
        }
    }
    return found;
}

void resolveCalculatedColumns(const PageSource& source, TableDef& table) {
    const bool anyCalculated =
        std::any_of(table.columns.begin(), table.columns.end(),
                    [](const ColumnDef& column) { return column.info.calculated; });
    if (!anyCalculated) return;
    const auto resultTypes = columnResultTypes(tableProperties(source, table.page));
    for (ColumnDef& column : table.columns) {
        if (!column.info.calculated) continue;
        const auto found =
            text::findName(resultTypes, column.info.name,
                           [](const auto& entry) -> std::u16string_view { return entry.first; });
        if (!found || !decodableResultType(resultTypes[*found].second)) continue;
        column.info.type = static_cast<ColumnType>(resultTypes[*found].second);
        column.info.valueTypeKnown = true;
    }
}

}  // namespace jet::read
