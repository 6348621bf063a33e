#include "engine/write_catalog.h"

#include "engine/jet_format.h"

namespace jet {

namespace {

constexpr std::int64_t kContainerParent = 0x0F000000;
constexpr std::int64_t kTablesContainer = 0x0F000001;
constexpr std::int64_t kDatabasesContainer = 0x0F000002;
constexpr std::int64_t kRelationshipsContainer = 0x0F000003;
constexpr std::int64_t kTypeTable = 1;
constexpr std::int64_t kTypeContainer = 3;
constexpr std::int64_t kSystemObjectFlags = static_cast<std::int32_t>(0x80000000u);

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
    return layOutColumns({
        {u"Id", ColumnType::Long},
        {u"ParentId", ColumnType::Long},
        {u"Name", ColumnType::Text, 510},
        {u"Type", ColumnType::Integer},
        {u"DateCreate", ColumnType::DateTime},
        {u"DateUpdate", ColumnType::DateTime},
        {u"Owner", ColumnType::Binary, 255},
        {u"Flags", ColumnType::Long},
        {u"Database", ColumnType::Memo},
        {u"Connect", ColumnType::Memo},
        {u"ForeignName", ColumnType::Text, 510},
        {u"RmtInfoShort", ColumnType::Binary, 255},
        {u"RmtInfoLong", ColumnType::OLE},
        {u"Lv", ColumnType::OLE},
        {u"LvProp", ColumnType::OLE},
        {u"LvModule", ColumnType::OLE},
        {u"LvExtra", ColumnType::OLE},
    });
}

std::vector<std::vector<Value>> catalogRows(std::uint32_t tableDefPage,
                                            const std::u16string& tableName, double created) {
    std::vector<std::vector<Value>> rows;
    rows.push_back(
        catalogRow(kTablesContainer, kContainerParent, u"Tables", kTypeContainer, created, 0));
    rows.push_back(catalogRow(kDatabasesContainer, kContainerParent, u"Databases", kTypeContainer,
                              created, 0));
    rows.push_back(catalogRow(kRelationshipsContainer, kContainerParent, u"Relationships",
                              kTypeContainer, created, 0));
    rows.push_back(catalogRow(kCatalogTableDefPage, kTablesContainer, u"MSysObjects", kTypeTable,
                              created, kSystemObjectFlags));
    rows.push_back(catalogRow(tableDefPage, kTablesContainer, tableName, kTypeTable, created, 0));
    return rows;
}

}  // namespace jet
