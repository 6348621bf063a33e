#include "hand_built_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/rc4.h"
#include "system/byteorder/byte_order.h"

namespace jettest {

using namespace jet;

namespace {

constexpr std::uint32_t kMapPage = 3;
constexpr std::uint32_t kCatalogRowsPage = 4;

void put(Bytes& page, std::size_t at, const Bytes& data) {
    std::copy(data.begin(), data.end(), page.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

Bytes le16(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}
Bytes le32(std::uint32_t v) {
    Bytes b(4);
    byteorder::storeU32(b.data(), v);
    return b;
}
Bytes le64(std::uint64_t v) {
    Bytes b(8);
    byteorder::storeU64(b.data(), v);
    return b;
}
Bytes utf16(const std::u16string& text) {
    Bytes b;
    for (char16_t c : text) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return b;
}
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::uint32_t pointer(std::uint32_t page, std::uint32_t row) { return (page << 8) | row; }

Bytes inlineLongValue(const Bytes& data) {
    return concat(
        {le32(static_cast<std::uint32_t>(data.size()) | 0x80000000u), le32(0), le32(0), data});
}
Bytes rowLongValue(std::uint32_t length, std::uint32_t at) {
    return concat({le32(length | 0x40000000u), le32(at), le32(0)});
}
Bytes chainLongValue(std::uint32_t length, std::uint32_t at) {
    return concat({le32(length), le32(at), le32(0)});
}

Bytes makeRow(std::uint16_t storedColumns, const Bytes& fixedArea, const std::vector<Bytes>& var,
              const std::vector<int>& setColumns, bool varTable) {
    Bytes row = concat({le16(storedColumns), fixedArea});
    std::vector<std::uint16_t> offsets;
    for (const auto& field : var) {
        offsets.push_back(static_cast<std::uint16_t>(row.size()));
        row.insert(row.end(), field.begin(), field.end());
    }
    if (varTable) {
        const auto eod = static_cast<std::uint16_t>(row.size());
        row = concat({row, le16(eod)});
        for (std::size_t i = offsets.size(); i-- > 0;) row = concat({row, le16(offsets[i])});
        row = concat({row, le16(static_cast<std::uint16_t>(var.size()))});
    }
    Bytes mask((storedColumns + 7) / 8, 0);
    for (int c : setColumns) mask.at(c / 8) |= static_cast<std::uint8_t>(1 << (c % 8));
    return concat({row, mask});
}

Bytes makeJet3Row(std::uint8_t storedColumns, const Bytes& fixedArea, const std::vector<Bytes>& var,
                  const std::vector<int>& setColumns, bool varTable) {
    Bytes row = concat({{storedColumns}, fixedArea});
    std::vector<std::size_t> offsets;
    for (const auto& field : var) {
        offsets.push_back(row.size());
        row.insert(row.end(), field.begin(), field.end());
    }
    offsets.push_back(row.size());  // the end of the variable data
    Bytes mask((storedColumns + 7) / 8, 0);
    for (int c : setColumns) mask.at(c / 8) |= static_cast<std::uint8_t>(1 << (c % 8));
    if (!varTable) return concat({row, mask});
    // One jump byte per 256 bytes of the whole row, whose length depends on their number.
    std::size_t jumps = 0;
    while ((row.size() + offsets.size() + jumps + 1 + mask.size() - 1) / 256 != jumps) ++jumps;
    Bytes trailer;
    for (std::size_t i = offsets.size(); i-- > 0;) {
        trailer.push_back(static_cast<std::uint8_t>(offsets[i] & 0xFF));
    }
    for (std::size_t k = jumps; k-- > 0;) {
        // The first entry at or past the boundary; none: a dummy.
        std::uint8_t jump = 0xFF;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            if (offsets[i] >= 256 * (k + 1)) {
                jump = static_cast<std::uint8_t>(i);
                break;
            }
        }
        trailer.push_back(jump);
    }
    trailer.push_back(static_cast<std::uint8_t>(var.size()));
    return concat({row, trailer, mask});
}

HandBuiltFile::HandBuiltFile(const Format& format)
    : format_(&format), pages_(5, Bytes(format.pageSize, 0)) {
    setDataPage(1, 1, {});
    catalogMap_ = addInlineMap({kCatalogRowsPage});
    const std::uint16_t nameLength = format.textInCodePage ? 255 : 510;
    std::vector<Column> catalog = {
        {u"Id", jet::ColumnType::Long, 0, true, 0, 0, 4},
        {u"Name", jet::ColumnType::Text, 1, false, 0, 0, nameLength},
        {u"Type", jet::ColumnType::Integer, 2, true, 1, 4, 2},
        {u"Flags", jet::ColumnType::Long, 3, true, 1, 6, 4},
    };
    // mdbtools refuses a catalog without LvProp; the Jet 3 files are checked against mdb-export.
    if (format.textInCodePage)
        catalog.push_back({u"LvProp", jet::ColumnType::OLE, 4, false, 1, 0, 0});
    setTableDef(kCatalogTableDefPage, catalog, static_cast<std::uint16_t>(catalog.size() - 3),
                catalogMap_, 0);
    page(kCatalogTableDefPage)[format.textInCodePage ? 20 : 40] = 0x53;
    addCatalogRow(kCatalogTableDefPage, u"MSysObjects", 1, 0x80000000);
}

Bytes HandBuiltFile::row(std::uint16_t storedColumns, const Bytes& fixedArea,
                         const std::vector<Bytes>& var, const std::vector<int>& setColumns) const {
    return format_->rowNumberSize == 1
               ? makeJet3Row(static_cast<std::uint8_t>(storedColumns), fixedArea, var, setColumns)
               : makeRow(storedColumns, fixedArea, var, setColumns);
}

Bytes HandBuiltFile::name(const std::u16string& text) const {
    if (!format_->textInCodePage) return utf16(text);
    Bytes bytes;
    for (char16_t c : text) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

std::uint32_t HandBuiltFile::newPage() {
    pages_.emplace_back(format_->pageSize, 0);
    return pageCount() - 1;
}

void HandBuiltFile::setDataPage(std::uint32_t number, std::uint32_t owner,
                                const std::vector<Slot>& rows) {
    Bytes& p = page(number);
    const std::size_t pageSize = format_->pageSize;
    const std::size_t slots = format_->dataSlots;
    std::fill(p.begin(), p.end(), 0);
    p[0] = kPageData;
    p[1] = 1;
    put(p, kDataOwner, le32(owner));
    put(p, format_->dataRowCount, le16(static_cast<std::uint16_t>(rows.size())));
    std::size_t end = pageSize;
    std::size_t used = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (end < rows[k].bytes.size() + slots + 2 * rows.size()) {
            throw std::logic_error("rows do not fit the page");
        }
        const std::size_t start = end - rows[k].bytes.size();
        put(p, start, rows[k].bytes);
        put(p, slots + 2 * k, le16(static_cast<std::uint16_t>(start | rows[k].flags)));
        end = start;
        used += rows[k].bytes.size();
    }
    put(p, kDataFreeSpace,
        le16(static_cast<std::uint16_t>(pageSize - slots - 2 * rows.size() - used)));
}

std::uint32_t HandBuiltFile::addRawMap(const Bytes& row) {
    mapRows_.push_back({row});
    return pointer(kMapPage, static_cast<std::uint32_t>(mapRows_.size() - 1));
}

std::uint32_t HandBuiltFile::addInlineMap(const std::vector<std::uint32_t>& pages) {
    const std::uint32_t start = pages.empty() ? 0 : *std::min_element(pages.begin(), pages.end());
    Bytes bitmap(64, 0);
    for (std::uint32_t p : pages)
        bitmap.at((p - start) / 8) |= static_cast<std::uint8_t>(1 << ((p - start) % 8));
    return addRawMap(concat({{0}, le32(start), bitmap}));
}

std::uint32_t HandBuiltFile::addReferenceMap(const std::vector<std::uint32_t>& pages) {
    const auto perPage = static_cast<std::uint32_t>((format_->pageSize - 4) * 8);
    std::vector<std::uint32_t> bitmapPages;
    for (std::uint32_t p : pages) {
        const std::uint32_t k = p / perPage;
        if (bitmapPages.size() <= k) bitmapPages.resize(k + 1, 0);
        if (bitmapPages[k] == 0) {
            bitmapPages[k] = newPage();
            put(page(bitmapPages[k]), 0, {kPageUsageBitmap, 1, 0, 0});
        }
        const std::uint32_t bit = p % perPage;
        page(bitmapPages[k])[4 + bit / 8] |= static_cast<std::uint8_t>(1 << (bit % 8));
    }
    Bytes row = {1};
    for (std::uint32_t b : bitmapPages) row = concat({row, le32(b)});
    return addRawMap(row);
}

void HandBuiltFile::setTableDef(std::uint32_t first, const std::vector<Column>& columns,
                                std::uint16_t varColumns, std::uint32_t ownedMap,
                                std::uint32_t rowCount, const std::vector<std::uint32_t>& extra) {
    const Format& f = *format_;
    const bool jet3 = f.textInCodePage;
    Bytes def(f.defHeaderEnd, 0);
    def[0] = kPageTableDef;
    def[1] = 1;
    if (!jet3) put(def, 12, le32(1625));
    put(def, f.defRowCount, le32(rowCount));
    if (!jet3) def[24] = 1;
    def[jet3 ? 20 : 40] = 0x4E;
    put(def, jet3 ? 21 : 41, le16(static_cast<std::uint16_t>(columns.size())));  // max columns
    put(def, f.defVarColumnCount, le16(varColumns));
    put(def, f.defColumnCount, le16(static_cast<std::uint16_t>(columns.size())));
    put(def, f.defOwnedPagesMap, le32(ownedMap));
    put(def, f.defFreePagesMap, le32(ownedMap));
    for (const Column& c : columns) {
        Bytes d(f.columnSize, 0);
        d[0] = static_cast<std::uint8_t>(c.type);
        put(d, f.columnNumber, le16(c.number));
        put(d, f.columnVarIndex, le16(c.varIndex));
        if (jet3) {
            put(d, 9, le16(1033));
            put(d, 11, le16(1252));
        } else {
            put(d, 1, le32(1625));
            put(d, 9, le16(c.number));
            put(d, 11, le16(1033));
        }
        if (c.type == jet::ColumnType::Numeric) {
            d[f.columnPrecision] = c.precision;
            d[f.columnScale] = c.scale;
        }
        d[f.columnFlags] = static_cast<std::uint8_t>((c.fixed ? 0x01 : 0) | 0x02);
        if (!jet3) d[kJet4ColumnExtraFlags] = c.extraFlags;
        put(d, f.columnFixedOffset, le16(c.fixedOffset));
        put(d, f.columnLength, le16(c.length));
        def = concat({def, d});
    }
    for (const Column& c : columns) {
        const Bytes stored = name(c.name);
        const Bytes length = jet3 ? Bytes{static_cast<std::uint8_t>(stored.size())}
                                  : le16(static_cast<std::uint16_t>(stored.size()));
        def = concat({def, length, stored});
    }
    def = concat({def, {0xFF, 0xFF}});
    put(def, 8, le32(static_cast<std::uint32_t>(def.size())));

    // First page whole, then the rest of each continuation page after its own header.
    std::vector<std::uint32_t> chain = {first};
    chain.insert(chain.end(), extra.begin(), extra.end());
    std::size_t at = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        Bytes& p = page(chain[i]);
        std::fill(p.begin(), p.end(), 0);
        const std::size_t from = i == 0 ? 0 : 8;
        const std::size_t take = std::min(f.pageSize - from, def.size() - std::min(at, def.size()));
        std::copy_n(def.begin() + static_cast<std::ptrdiff_t>(at), take,
                    p.begin() + static_cast<std::ptrdiff_t>(from));
        at += take;
        p[0] = kPageTableDef;
        p[1] = 1;
        // Jet 3 marks every definition page "VC"; Jet 4.0 keeps its free space there.
        put(p, 2,
            jet3 ? Bytes{'V', 'C'} : le16(static_cast<std::uint16_t>(f.pageSize - from - take)));
        put(p, 4, le32(i + 1 < chain.size() ? chain[i + 1] : 0));
    }
    if (at < def.size()) throw std::logic_error("table definition needs more pages");
}

std::uint32_t HandBuiltFile::addTable(const std::u16string& name,
                                      const std::vector<Column>& columns,
                                      const std::vector<std::vector<Slot>>& pages,
                                      std::uint32_t catalogFlags) {
    const std::uint32_t tdef = newPage();
    std::vector<std::uint32_t> dataPages;
    std::uint32_t rows = 0;
    for (const auto& slots : pages) {
        const std::uint32_t p = newPage();
        setDataPage(p, tdef, slots);
        dataPages.push_back(p);
        rows += static_cast<std::uint32_t>(slots.size());
    }
    const auto varColumns = static_cast<std::uint16_t>(
        std::count_if(columns.begin(), columns.end(), [](const Column& c) { return !c.fixed; }));
    setTableDef(tdef, columns, varColumns, addInlineMap(dataPages), rows);
    addCatalogRow(tdef, name, 1, catalogFlags);
    return tdef;
}

void HandBuiltFile::addCatalogRow(std::uint32_t id, const std::u16string& name, std::int16_t type,
                                  std::uint32_t flags) {
    const Bytes fixed = concat({le32(id), le16(static_cast<std::uint16_t>(type)), le32(flags)});
    if (format_->textInCodePage) {
        catalogRows_.push_back({row(5, fixed, {this->name(name), {}}, {0, 1, 2, 3})});
    } else {
        catalogRows_.push_back({row(4, fixed, {this->name(name)}, {0, 1, 2, 3})});
    }
}

Bytes HandBuiltFile::bytes(const Options& options) const {
    HandBuiltFile copy = *this;
    copy.setDataPage(kMapPage, 0, mapRows_);
    copy.setDataPage(kCatalogRowsPage, kCatalogTableDefPage, catalogRows_);

    const Format& f = *format_;
    Bytes& header = copy.page(0);
    std::fill(header.begin(), header.end(), 0);
    put(header, 0, {kPageHeader, 1, 0, 0});
    std::memcpy(header.data() + kHeaderEngineName, *f.engineName, sizeof *f.engineName);
    put(header, kHeaderVersion, le32(f.version));
    put(header, kHeaderObscuredStart,
        {0, 1, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0});
    put(header, kHeaderCodePage, le16(options.codePage));
    put(header, kHeaderDatabaseKey, le32(options.databaseKey));
    if (!f.textInCodePage) {  // Jet 4.0, and ACE, where the field is no password
        Bytes password = utf16(options.password);
        password.resize(kJet4.headerPasswordLength, 0);
        const auto mask =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(options.creationDate)));
        for (std::size_t i = 0; i < password.size(); ++i) {
            password[i] ^= static_cast<std::uint8_t>(mask >> (8 * (i % 4)));
        }
        put(header, kHeaderPassword, password);
        Bytes date(8);
        byteorder::storeF64(date.data(), options.creationDate);
        put(header, kHeaderCreationDate, date);
    } else {
        Bytes password = name(options.password);
        password.resize(f.headerPasswordLength, 0);
        put(header, kHeaderPassword, password);
    }
    jet::rc4Apply32(
        kHeaderObscuringKey,
        std::span<std::uint8_t>(header.data() + kHeaderObscuredStart, f.headerObscuredLength));

    Bytes file;
    file.reserve(copy.pages_.size() * f.pageSize);
    for (std::uint32_t p = 0; p < copy.pageCount(); ++p) {
        Bytes page = copy.pages_[p];
        if (p > 0 && options.databaseKey != 0) jet::rc4Apply32(options.databaseKey ^ p, page);
        file.insert(file.end(), page.begin(), page.end());
    }
    return file;
}

}  // namespace jettest
