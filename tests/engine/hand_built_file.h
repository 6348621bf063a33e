#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/jet_format.h"
#include "engine/jet_value.h"

// Jet 3, Jet 4.0 and ACE files assembled byte by byte, so that tests can hold every column type,
// row flag and long-value kind the reader must handle, and damage any single structure on purpose.
namespace jettest {

using Bytes = std::vector<std::uint8_t>;

struct Column {
    std::u16string name;
    jet::ColumnType type = jet::ColumnType::Long;
    std::uint16_t number = 0;
    bool fixed = true;
    std::uint16_t varIndex = 0;
    std::uint16_t fixedOffset = 0;
    std::uint16_t length = 0;
    std::uint8_t precision = 0;
    std::uint8_t scale = 0;
    std::uint8_t extraFlags = 0;  // Jet 4.0 and ACE: 0xC0 marks a calculated column (ACE)
};

struct Slot {
    Bytes bytes;
    std::uint16_t flags = 0;  // 0x8000 deleted, 0x4000 overflow
};

// A row: stored column count, fixed area, variable fields and the column numbers whose null-mask
// bit is set. `varTable` false leaves out the variable-offset table (tables without variable
// columns).
Bytes makeRow(std::uint16_t storedColumns, const Bytes& fixedArea, const std::vector<Bytes>& var,
              const std::vector<int>& setColumns, bool varTable = true);
// The same in Jet 3's layout: one-byte counts and offsets, with the jump table for rows longer
// than 255 bytes.
Bytes makeJet3Row(std::uint8_t storedColumns, const Bytes& fixedArea, const std::vector<Bytes>& var,
                  const std::vector<int>& setColumns, bool varTable = true);

// Little helpers for field bytes.
Bytes le16(std::uint16_t v);
Bytes le32(std::uint32_t v);
Bytes le64(std::uint64_t v);
Bytes utf16(const std::u16string& text);
Bytes concat(std::initializer_list<Bytes> parts);
std::uint32_t pointer(std::uint32_t page, std::uint32_t row);

// The owner a long-value page records in place of a table definition: "LVAL".
inline constexpr std::uint32_t kLongValueOwner = 0x4C41564C;

// The 12-byte field of a long value (Memo, OLE): its data inline after the field, the whole
// long-value row at `at`, or a chain of rows from `at` on.
Bytes inlineLongValue(const Bytes& data);
Bytes rowLongValue(std::uint32_t length, std::uint32_t at);
Bytes chainLongValue(std::uint32_t length, std::uint32_t at);

class HandBuiltFile {
  public:
    // Page 0 header, 1 global map, 2 catalog definition, 3 map rows, 4 catalog rows. Names in a
    // Jet 3 file are stored one byte per character (keep them ASCII).
    explicit HandBuiltFile(const jet::Format& format = jet::kJet4);

    std::uint32_t newPage();
    Bytes& page(std::uint32_t number) { return pages_.at(number); }
    std::uint32_t pageCount() const { return static_cast<std::uint32_t>(pages_.size()); }

    // A data page owned by `owner`, rows packed from the end in slot order.
    void setDataPage(std::uint32_t page, std::uint32_t owner, const std::vector<Slot>& rows);

    // Usage maps on the map page; each returns the map row's page/row pointer.
    std::uint32_t addInlineMap(const std::vector<std::uint32_t>& pages);
    std::uint32_t addReferenceMap(const std::vector<std::uint32_t>& pages);
    std::uint32_t addRawMap(const Bytes& row);

    // A table definition at `first`, spread over `extraPages` continuation pages when given.
    void setTableDef(std::uint32_t first, const std::vector<Column>& columns,
                     std::uint16_t varColumns, std::uint32_t ownedMap, std::uint32_t rowCount,
                     const std::vector<std::uint32_t>& extraPages = {});

    // A user table: definition page, one data page per entry of `pages`, a map and a catalog
    // row. Returns the definition page.
    std::uint32_t addTable(const std::u16string& name, const std::vector<Column>& columns,
                           const std::vector<std::vector<Slot>>& pages,
                           std::uint32_t catalogFlags = 0);

    void addCatalogRow(std::uint32_t id, const std::u16string& name, std::int16_t type,
                       std::uint32_t flags);

    struct Options {
        std::u16string password;  // Jet 3: one byte per character
        std::uint32_t databaseKey = 0;
        double creationDate = 45000.25;  // Jet 4.0 only
        std::uint16_t codePage = 1252;   // of a Jet 3 file's texts
    };
    Bytes bytes(const Options& options) const;
    Bytes bytes() const { return bytes(Options{}); }

  private:
    Bytes row(std::uint16_t storedColumns, const Bytes& fixedArea, const std::vector<Bytes>& var,
              const std::vector<int>& setColumns) const;
    Bytes name(const std::u16string& text) const;

    const jet::Format* format_;
    std::vector<Bytes> pages_;
    std::vector<Slot> mapRows_;
    std::vector<Slot> catalogRows_;
    std::uint32_t catalogMap_ = 0;
};

}  // namespace jettest
