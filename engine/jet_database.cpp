#include "engine/jet_database.h"

#include <algorithm>

#include "engine/crypt/page_cipher.h"
#include "engine/read/read_catalog.h"
#include "engine/read/read_errors.h"
#include "engine/read/read_header.h"
#include "engine/read/read_long_value.h"
#include "engine/read/read_page_source.h"
#include "engine/read/read_properties.h"
#include "engine/read/read_row.h"
#include "engine/read/read_table_def.h"
#include "engine/read/read_table_scan.h"
#include "engine/text/utf8_text.h"

namespace jet {

namespace {

struct OpenedFile {
    read::PageSource pages;
    std::vector<read::CatalogTable> catalog;
};

// Everything opening does, in order: header, password, page decryption, catalog. The password
// is checked before any page after the header is looked at.
// Asked twice: before the header is read, in pages of the smaller format, and again once the
// header has named the format, whose pages may be larger.
void requireOnePage(const read::PageSource& pages) {
    if (pages.pageCount() == 0) {
        read::throwNotReadable("文件只有 " + std::to_string(pages.fileSize()) + " 字节，不足一页");
    }
}

OpenedFile openPages(read::PageSource pages, const std::u16string& password) {
    if (pages.fileSize() == 0) read::throwNotReadable("文件是空的");
    requireOnePage(pages);
    const read::DatabaseHeader header = read::readHeader(pages.headerPage().bytes());
    pages.setFormat(*header.format, header.codePage);
    requireOnePage(pages);
    read::checkPassword(header, password);
    pages.setCipher(crypt::openPageCipher(
        read::plainHeaderPage(pages.headerPage().bytes(), *header.format), password));
    auto catalog = read::readCatalog(pages);
    return {std::move(pages), std::move(catalog)};
}

}  // namespace

struct Database::State {
    OpenedFile file;
};

Database::Database(std::unique_ptr<State> state) : state_(std::move(state)) {}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database Database::open(const std::filesystem::path& path, const std::u16string& password) {
    return Database(
        std::make_unique<State>(State{openPages(read::PageSource::open(path), password)}));
}

Database Database::fromBytes(std::vector<std::uint8_t> bytes, const std::u16string& password) {
    return Database(
        std::make_unique<State>(State{openPages(read::PageSource(std::move(bytes)), password)}));
}

std::vector<std::u16string> Database::tableNames() const {
    std::vector<std::u16string> names;
    for (const auto& table : state_->file.catalog) {
        if (!table.system) names.push_back(table.name);
    }
    return names;
}

namespace {

const read::CatalogTable& catalogEntry(const std::vector<read::CatalogTable>& catalog,
                                       const std::u16string& name) {
    const read::CatalogTable* entry = read::findTable(catalog, name);
    if (!entry) throw Error("找不到表 " + utf8FromUtf16(name));
    return *entry;
}

// The table's definition, with the value types of its calculated columns (ACE) taken from its
// properties.
read::TableDef tableDef(const read::PageSource& pages, const read::CatalogTable& entry) {
    read::TableDef def = read::readTableDef(pages, entry.tableDefPage);
    read::resolveCalculatedColumns(pages, def);
    return def;
}

}  // namespace

RowReader Database::readRows(const std::u16string& name) const {
    const read::CatalogTable& entry = catalogEntry(state_->file.catalog, name);
    const read::PageSource& pages = state_->file.pages;
    return RowReader(pages, entry.name, tableDef(pages, entry));
}

Table Database::readTable(const std::u16string& name) const {
    const read::CatalogTable& entry = catalogEntry(state_->file.catalog, name);

    const read::PageSource& pages = state_->file.pages;
    const read::TableDef def = tableDef(pages, entry);
    Table table(entry.name, read::columnInfos(def));

    read::ReadBudget budget(pages.fileSize());
    read::LongValueReader longValues(pages, budget);
    read::RowDecoder decoder(def, longValues, budget);
    read::TableScan scan(pages, def);
    // Room for what the table's own pages can hold, not the file's size (a file may be padded far
    // beyond its content): plain UTF-16 texts in rows take no more units than half their pages'
    // bytes, so the text buffer is not copied as it grows; long values stored elsewhere grow it.
    // The definition records how many rows the table has; a damaged one may record anything, so
    // that room is bounded the same way (about nine bytes a value).
    const std::size_t tableBytes = scan.pageCount() * pages.pageSize();
    table.reserveText(tableBytes / 2);
    const std::size_t columnCount = std::max<std::size_t>(1, def.columns.size());
    table.reserveRows(std::min<std::size_t>(def.rowCount, tableBytes / (9 * columnCount)));
    read::RowRef row;
    while (scan.next(row)) {
        decoder.decodeInto(row, table);
        table.endRow();
    }
    table.releaseSpareText();
    return table;
}

}  // namespace jet
