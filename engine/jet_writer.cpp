#include "engine/jet_writer.h"

#include <cassert>
#include <chrono>
#include <memory>
#include <random>

#include "engine/date_time.h"
#include "engine/rc4.h"
#include "engine/text/utf8_text.h"
#include "engine/write/write_catalog.h"
#include "engine/write/write_data_page.h"
#include "engine/write/write_header.h"
#include "engine/write/write_long_value.h"
#include "engine/write/write_page_file.h"
#include "engine/write/write_row.h"
#include "engine/write/write_table_def.h"
#include "engine/write/write_usage_map.h"
#include "engine/write/write_validate.h"
#include "system/byteorder/byte_order.h"

namespace jet {

namespace {

constexpr std::uint32_t kGlobalMapPage = 1;
constexpr std::uint32_t kGlobalMapOwner = 1;
constexpr std::uint32_t kMapPageOwner = 0;
constexpr std::size_t kMapRowsPerPage = (kJet4.pageSize - kJet4.dataSlots) / (kUsageMapRowSize + 2);

double currentJetDate() {
    const auto seconds =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
    return kUnixEpochInJetDays + seconds.count() / 86400.0;
}

std::uint32_t pickDatabaseKey() {
    std::random_device random;
    std::uint32_t key = 0;
    while (key == 0) key = random();
    return key;
}

TableLayout userLayout(const NewTable& table) {
    std::vector<ColumnInfo> columns;
    for (const NewColumn& column : table.columns) {
        ColumnInfo& info = columns.emplace_back();
        info.name = column.name;
        info.type = column.type;
        info.calculated = column.calculated.has_value();
        if (column.type == ColumnType::Text) {
            info.length = static_cast<std::uint16_t>(column.textLength * 2);
        } else if (info.calculated && fixedSizeOf(column.type) != 0) {
            info.length = kCalculatedFixedLength;
        }
    }
    TableLayout layout = layOutColumns(columns);
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (const auto& calculated = table.columns[c].calculated) {
            layout.columns[c].typeCode = static_cast<std::uint8_t>(calculated->definedAs);
        }
    }
    return layout;
}

// The ResultType properties of the table's calculated columns, as the catalog's LvProp holds
// them (read_properties.h); empty when no column records one.
std::vector<std::uint8_t> userProperties(const NewTable& table) {
    std::vector<std::uint8_t> out;
    const auto appendName = [&](std::u16string_view name) {
        byteorder::appendU16(out, static_cast<std::uint16_t>(name.size() * 2));
        for (const char16_t unit : name) byteorder::appendU16(out, unit);
    };
    // A block: its length, counting its own header, is known once its content is in.
    const auto block = [&](std::uint16_t type, const auto& content) {
        const std::size_t start = out.size();
        byteorder::appendU32(out, 0);
        byteorder::appendU16(out, type);
        content();
        byteorder::storeU32(&out[start], static_cast<std::uint32_t>(out.size() - start));
    };
    out.assign(std::begin(kPropertiesMagic), std::end(kPropertiesMagic));
    block(kPropertyNamesBlock, [&] { appendName(kResultTypeProperty); });
    bool any = false;
    for (const NewColumn& column : table.columns) {
        if (!column.calculated || !column.calculated->typeRecorded) continue;
        any = true;
        block(kColumnPropertiesBlock, [&] {
            const std::size_t start = out.size();
            byteorder::appendU32(out, 0);
            appendName(column.name);
            byteorder::storeU32(&out[start], static_cast<std::uint32_t>(out.size() - start));
            // The value: its length, a byte, its type (Byte), the index of its name, its size.
            byteorder::appendU16(out, kPropertyValueHeader + 1);
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(ColumnType::Byte));
            byteorder::appendU16(out, 0);
            byteorder::appendU16(out, 1);
            out.push_back(static_cast<std::uint8_t>(column.type));
        });
    }
    if (!any) out.clear();
    return out;
}

// Map rows are reserved before the pages they describe exist: every row has the same size,
// so where row i lands is known in advance.
class MapRows {
  public:
    MapRows(PageFile& file, std::size_t count) : file_(file), count_(count) {
        for (std::size_t i = 0; i < count; i += kMapRowsPerPage) pages_.push_back(file.allocate());
    }
    std::size_t reserve() {
        assert(next_ < count_);
        return next_++;
    }
    RowPointer pointer(std::size_t index) const {
        return rowPointer(pages_[index / kMapRowsPerPage],
                          static_cast<std::uint8_t>(index % kMapRowsPerPage));
    }
    void write(std::size_t index, const std::vector<std::uint8_t>& row) {
        auto page = file_.page(pages_[index / kMapRowsPerPage]);
        if (index % kMapRowsPerPage == 0) initDataPage(page, kMapPageOwner);
        [[maybe_unused]] const auto placed = appendRow(page, row);
        assert(placed && *placed == index % kMapRowsPerPage);
    }

  private:
    PageFile& file_;
    [[maybe_unused]] std::size_t count_;  // checked by assert() only
    std::size_t next_ = 0;
    std::vector<std::uint32_t> pages_;
};

// One table being written: its layout, where its maps go, and the writers of its long values.
struct TableParts {
    TableLayout layout;
    std::size_t ownedMap = 0;
    std::size_t freeMap = 0;
    struct LongValueColumn {
        std::uint16_t number;
        std::size_t ownedMap;
        std::size_t freeMap;
        std::unique_ptr<LongValueWriter> writer;
    };
    std::vector<LongValueColumn> longValueColumns;
    std::vector<LongValueWriter*> writerByColumn;

    static std::size_t mapRowsNeeded(const TableLayout& layout) {
        std::size_t count = 2;
        for (const ColumnDef& column : layout.columns)
            count += isLongValue(column.info.type) ? 2 : 0;
        return count;
    }

    TableParts(TableLayout tableLayout, PageFile& file, MapRows& maps)
        : layout(std::move(tableLayout)) {
        ownedMap = maps.reserve();
        freeMap = maps.reserve();
        for (const ColumnDef& column : layout.columns) {
            if (isLongValue(column.info.type)) {
                const std::size_t owned = maps.reserve();
                const std::size_t free = maps.reserve();
                longValueColumns.push_back(
                    {column.info.number, owned, free, std::make_unique<LongValueWriter>(file)});
                writerByColumn.push_back(longValueColumns.back().writer.get());
            } else {
                writerByColumn.push_back(nullptr);
            }
        }
    }

    TableDefinition definition(bool system, std::uint32_t rowCount, const MapRows& maps) const {
        TableDefinition result{
            &layout, system, rowCount, maps.pointer(ownedMap), maps.pointer(freeMap), {}};
        for (const auto& column : longValueColumns) {
            result.longValueMaps.push_back(
                {column.number, maps.pointer(column.ownedMap), maps.pointer(column.freeMap)});
        }
        return result;
    }

    // Free-space maps stay empty: nothing reads them, and a later writer simply opens new pages.
    void writeMaps(PageFile& file, MapRows& maps, const std::vector<std::uint32_t>& dataPages) {
        maps.write(ownedMap, encodeUsageMap(file, dataPages));
        maps.write(freeMap, encodeUsageMap(file, {}));
        for (const auto& column : longValueColumns) {
            maps.write(column.ownedMap, encodeUsageMap(file, column.writer->pages()));
            maps.write(column.freeMap, encodeUsageMap(file, {}));
        }
    }
};

}  // namespace

// The image as far as the rows: every page laid out before them, so that each row can go
// straight into the table's data pages; finish() then writes what refers to the rows.
struct DatabaseBuilder::State {
    State(const NewTable& table, const WriteOptions& options)
        : name(table.name),
          properties(userProperties(table)),
          version(options.version),
          password(options.password),
          created(options.creationDate != 0 ? options.creationDate : currentJetDate()),
          key(options.encodePages
                  ? (options.databaseKey != 0 ? options.databaseKey : pickDatabaseKey())
                  : 0),
          pagesBeforeMaps(allocateFixedPages(file)),
          catalogColumns(catalogLayout()),
          userColumns(userLayout(table)),
          maps(file,
               TableParts::mapRowsNeeded(catalogColumns) + TableParts::mapRowsNeeded(userColumns)),
          catalog(std::move(catalogColumns), file, maps),
          user(std::move(userColumns), file, maps),
          catalogDataPage(file.allocate()),
          userDefPages(allocateDefinitionPages()),
          userRows(file, userDefPages.front()) {}

    static bool allocateFixedPages(PageFile& file) {
        [[maybe_unused]] const std::uint32_t headerPage = file.allocate();
        [[maybe_unused]] const std::uint32_t globalMapPage = file.allocate();
        [[maybe_unused]] const std::uint32_t catalogDefPage = file.allocate();
        assert(headerPage == 0 && globalMapPage == kGlobalMapPage &&
               catalogDefPage == kCatalogTableDefPage);
        return true;
    }

    // The definition's size does not depend on the pointers inside it, so its pages can be
    // laid out before the maps exist.
    std::vector<std::uint32_t> allocateDefinitionPages() {
        const std::size_t size = encodeTableDefinition(user.definition(false, 0, maps)).size();
        std::vector<std::uint32_t> pages;
        for (std::size_t i = 0; i < tableDefinitionPageCount(size); ++i) {
            pages.push_back(file.allocate());
        }
        return pages;
    }

    std::u16string name;
    std::vector<std::uint8_t> properties;
    std::uint32_t version;
    std::u16string password;
    double created;
    std::uint32_t key;
    PageFile file;
    bool pagesBeforeMaps;
    TableLayout catalogColumns;
    TableLayout userColumns;
    MapRows maps;
    TableParts catalog;
    TableParts user;
    std::uint32_t catalogDataPage;
    std::vector<std::uint32_t> userDefPages;
    RowPacker userRows;
    std::size_t rowCount = 0;
};

DatabaseBuilder::DatabaseBuilder(const NewTable& table, const WriteOptions& options) {
    validateOptions(options);
    validateNewTable(table, options);
    state_ = std::make_unique<State>(table, options);
    for (const auto& row : table.rows) addRow(row);
}

DatabaseBuilder::DatabaseBuilder(DatabaseBuilder&&) noexcept = default;
DatabaseBuilder& DatabaseBuilder::operator=(DatabaseBuilder&&) noexcept = default;
DatabaseBuilder::~DatabaseBuilder() = default;

std::size_t DatabaseBuilder::rowCount() const { return state_->rowCount; }

void DatabaseBuilder::addRow(std::span<const Value> values) {
    State& s = *state_;
    s.userRows.add(encodeRow(s.user.layout, values, s.user.writerByColumn, s.rowCount + 1));
    ++s.rowCount;
}

std::vector<std::uint8_t> DatabaseBuilder::finish() {
    std::vector<std::uint8_t> bytes;
    finish([&](std::span<const std::uint8_t> block) {
        bytes.insert(bytes.end(), block.begin(), block.end());
    });
    return bytes;
}

void DatabaseBuilder::finish(const std::function<void(std::span<const std::uint8_t>)>& sink) {
    State& s = *state_;
    PageFile& file = s.file;
    const std::uint32_t catalogDefPage = kCatalogTableDefPage;
    initDataPage(file.page(s.catalogDataPage), catalogDefPage);
    const auto catalogValues = catalogRows(s.userDefPages.front(), s.name, s.created, s.properties);
    for (std::size_t r = 0; r < catalogValues.size(); ++r) {
        [[maybe_unused]] const auto placed = appendRow(
            file.page(s.catalogDataPage),
            encodeRow(s.catalog.layout, catalogValues[r], s.catalog.writerByColumn, r + 1));
        assert(placed);
    }

    s.catalog.writeMaps(file, s.maps, {s.catalogDataPage});
    s.user.writeMaps(file, s.maps, s.userRows.pages());

    const auto catalogDef = encodeTableDefinition(
        s.catalog.definition(true, static_cast<std::uint32_t>(catalogValues.size()), s.maps));
    writeTableDefinition(file, std::span(&catalogDefPage, 1), catalogDef);
    const auto userDef = encodeTableDefinition(
        s.user.definition(false, static_cast<std::uint32_t>(s.rowCount), s.maps));
    writeTableDefinition(file, s.userDefPages, userDef);

    auto globalMap = file.page(kGlobalMapPage);
    initDataPage(globalMap, kGlobalMapOwner);
    appendRow(globalMap, encodeFreePageMap(file.pageCount()));
    appendRow(globalMap, encodeUsageMap(file, {}));

    encodeHeader(file.page(0), s.version, s.password, s.key, s.created);
    if (s.key != 0) {
        for (std::uint32_t p = 1; p < file.pageCount(); ++p) rc4Apply32(s.key ^ p, file.page(p));
    }
    file.forEachBlock(sink);
    state_.reset();
}

std::vector<std::uint8_t> buildDatabase(const NewTable& table, const WriteOptions& options) {
    return DatabaseBuilder(table, options).finish();
}

}  // namespace jet
