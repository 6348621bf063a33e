#include "engine/read/read_catalog.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/jet_format.h"
#include "engine/read/read_errors.h"
#include "engine/read/read_long_value.h"
#include "engine/read/read_row.h"
#include "engine/read/read_table_def.h"
#include "engine/read/read_table_scan.h"
#include "system/text/ascii_case.h"

namespace jet::read {

namespace {

constexpr std::int64_t kSystemFlags = kCatalogFlagSystem | kCatalogFlagHidden;

// Index of the catalog column `name` with an acceptable type; nullopt when it is missing.
std::optional<std::size_t> findColumn(const TableDef& catalog, const std::u16string& name,
                                      bool text) {
    for (std::size_t i = 0; i < catalog.columns.size(); ++i) {
        const ColumnInfo& info = catalog.columns[i].info;
        if (!text::namesEqual(info.name, name)) continue;
        const bool typeOk = text ? info.type == ColumnType::Text : isInt32Type(info.type);
        if (!typeOk) throwDamagedPage(catalog.page, "：系统表 MSysObjects 的列类型不对");
        return i;
    }
    return std::nullopt;
}

std::size_t requireColumn(const TableDef& catalog, const std::u16string& name, bool text) {
    const auto column = findColumn(catalog, name, text);
    if (!column) throwDamagedPage(catalog.page, "：系统表 MSysObjects 缺少必需的列");
    return *column;
}

}  // namespace

std::vector<CatalogTable> readCatalog(const PageSource& source) {
    const TableDef catalog = readTableDef(source, kCatalogTableDefPage);
    const std::size_t id = requireColumn(catalog, u"Id", false);
    const std::size_t name = requireColumn(catalog, u"Name", true);
    const std::size_t type = requireColumn(catalog, u"Type", false);
    const auto flags = findColumn(catalog, u"Flags", false);

    std::array<std::size_t, 4> which = {id, name, type, flags.value_or(id)};
    std::array<Value, 4> values;
    ReadBudget budget(source.fileSize());
    LongValueReader longValues(source, budget);
    RowDecoder decoder(catalog, longValues, budget);
    TableScan scan(source, catalog);

    std::vector<CatalogTable> tables;
    RowRef row;
    while (scan.next(row)) {
        decoder.decodeSome(row, which, values);
        if (isNull(values[0]) || isNull(values[1]) || isNull(values[2])) continue;
        if ((std::get<std::int64_t>(values[2]) & kCatalogTypeMask) != kCatalogTypeTable) continue;
        const std::int64_t flagBits =
            flags && !isNull(values[3]) ? std::get<std::int64_t>(values[3]) : 0;
        tables.push_back(
            {std::get<std::u16string>(std::move(values[1])),
             static_cast<std::uint32_t>(std::get<std::int64_t>(values[0])) & kCatalogIdPageMask,
             (flagBits & kSystemFlags) != 0});
    }
    return tables;
}

const CatalogTable* findTable(const std::vector<CatalogTable>& catalog,
                              const std::u16string& name) {
    const auto found = text::findName(
        catalog, name, [](const CatalogTable& table) -> std::u16string_view { return table.name; });
    return found ? &catalog[*found] : nullptr;
}

}  // namespace jet::read
