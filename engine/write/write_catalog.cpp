#include "engine/write/write_catalog.h"

#include "engine/jet_format.h"

namespace jet {

namespace {

constexpr std::int64_t kContainerParent = 0x0F000000;
constexpr std::int64_t kTablesContainer = 0x0F000001;
constexpr std::int64_t kDatabasesContainer = 0x0F000002;
constexpr std::int64_t kRelationshipsContainer = 0x0F000003;
// Flags is a Long: the system bit is its sign.
constexpr std::int64_t kSystemObjectFlags = static_cast<std::int32_t>(kCatalogFlagSystem);

// The column of catalogLayout() that holds an object's properties (LvProp).
constexpr std::size_t kPropertiesColumn = 14;

// Column order of catalogLayout().
std::vector<Value> catalogRow(std::int64_t id, std::int64_t parent, std::u16string name,
                              std::int64_t type, double created, std::int64_t flags) {
    std::vector<Value> row(17);
    row[0] = id;
    row[1] = parent;
    row[2] = std::move(name);
    row[3] = type;
    row[4] = created;
    row[5] = created;
    row[7] = flags;
    return row;
}

}  // namespace

TableLayout catalogLayout() {
    // Name, type and, for Text and Binary, the length in bytes.
    const auto column = [](std::u16string name, ColumnType type, std::uint16_t length = 0) {
        return ColumnInfo{.name = std::move(name), .type = type, .length = length};
    };
    return layOutColumns({
        column(u"Id", ColumnType::Long),
        column(u"ParentId", ColumnType::Long),
        column(u"Name", ColumnType::Text, 510),
        column(u"Type", ColumnType::Integer),
        column(u"DateCreate", ColumnType::DateTime),
        column(u"DateUpdate", ColumnType::DateTime),
        column(u"Owner", ColumnType::Binary, 255),
        column(u"Flags", ColumnType::Long),
        column(u"Database", ColumnType::Memo),
        column(u"Connect", ColumnType::Memo),
        column(u"ForeignName", ColumnType::Text, 510),
        column(u"RmtInfoShort", ColumnType::Binary, 255),
        column(u"RmtInfoLong", ColumnType::OLE),
        column(u"Lv", ColumnType::OLE),
        column(u"LvProp", ColumnType::OLE),
        column(u"LvModule", ColumnType::OLE),
        column(u"LvExtra", ColumnType::OLE),
    });
}

std::vector<std::vector<Value>> catalogRows(std::uint32_t tableDefPage,
                                            const std::u16string& tableName, double created,
                                            const std::vector<std::uint8_t>& properties) {
    std::vector<std::vector<Value>> rows;
    rows.push_back(catalogRow(kTablesContainer, kContainerParent, u"Tables", kCatalogTypeContainer,
                              created, 0));
    rows.push_back(catalogRow(kDatabasesContainer, kContainerParent, u"Databases",
                              kCatalogTypeContainer, created, 0));
    rows.push_back(catalogRow(kRelationshipsContainer, kContainerParent, u"Relationships",
                              kCatalogTypeContainer, created, 0));
    rows.push_back(catalogRow(kCatalogTableDefPage, kTablesContainer, u"MSysObjects",
                              kCatalogTypeTable, created, kSystemObjectFlags));
    rows.push_back(
        catalogRow(tableDefPage, kTablesContainer, tableName, kCatalogTypeTable, created, 0));
    if (!properties.empty()) rows.back()[kPropertiesColumn] = properties;
    return rows;
}

}  // namespace jet
