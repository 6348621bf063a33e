#pragma once

#include <cstddef>
#include <cstdint>

// The file format as the reader and the writer see it. What every version shares is a constant
// here; what differs between Jet 3 (Access 97), Jet 4.0 (Access 2000-2003) and ACE (Access 2007
// and later, .accdb) is a field of the version's Format, chosen once from the header's version
// byte.
namespace jet {

// Largest file Access opens, in every version: 2 GB.
inline constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 31;

// Page types (byte 0 of a page).
inline constexpr std::uint8_t kPageHeader = 0x00;
inline constexpr std::uint8_t kPageData = 0x01;
inline constexpr std::uint8_t kPageTableDef = 0x02;
inline constexpr std::uint8_t kPageUsageBitmap = 0x05;
// Byte 1 of every page Access writes, whatever its type; what it means is not known.
inline constexpr std::uint8_t kPageByte1 = 0x01;

// Page/row pointers (to long values, usage maps, moved rows): the page in the upper three bytes,
// the row number in the low byte.
using RowPointer = std::uint32_t;
constexpr RowPointer rowPointer(std::uint32_t page, std::uint8_t row) { return (page << 8) | row; }
constexpr std::uint32_t pointerPage(RowPointer pointer) { return pointer >> 8; }
constexpr std::uint32_t pointerRow(RowPointer pointer) { return pointer & 0xFF; }

// Database header (page 0), in every version.
inline constexpr std::size_t kHeaderEngineName = 0x04;  // "Standard Jet DB\0"
// One byte. The three after it are zero in Jet files; ACE files saved by Access 2010 and later
// often have 01 in the first of them, which is not part of the version.
inline constexpr std::size_t kHeaderVersion = 0x14;
inline constexpr std::size_t kHeaderObscuredStart = 0x18;
inline constexpr std::size_t kHeaderCodePage = 0x3C;
inline constexpr std::size_t kHeaderDatabaseKey = 0x3E;
inline constexpr std::size_t kHeaderPassword = 0x42;
inline constexpr std::size_t kHeaderDefaultSortOrder = 0x6E;
inline constexpr std::size_t kHeaderCreationDate = 0x72;  // Jet 4.0 and ACE
// ACE: the length (u16) of the Office encryption information, and the information itself.
inline constexpr std::size_t kHeaderEncryptionInfoLength = 0x299;
inline constexpr std::size_t kHeaderEncryptionInfo = 0x29B;
inline constexpr std::uint32_t kHeaderObscuringKey = 0x6B39DAC7;  // bytes C7 DA 39 6B
inline constexpr char kJetEngineName[16] = "Standard Jet DB";     // with its NUL
inline constexpr char kAceEngineName[16] = "Standard ACE DB";     // Access 2007 and later
// Longest password of an encrypted ACE file, in UTF-16 units (Office encryption's limit); the
// longest of any file this reader opens, a Jet password being at most 20.
inline constexpr std::size_t kMaxOfficePasswordLength = 255;
// The "General" sort order (a locale id), in the header and on text columns.
inline constexpr std::uint16_t kGeneralSortOrder = 1033;

// The catalog, MSysObjects: its table definition is always at this page. Its Type column
// (under the mask) tells tables from other objects; Flags marks system objects; the low three
// bytes of Id are the page of a table's definition.
inline constexpr std::uint32_t kCatalogTableDefPage = 2;
inline constexpr std::int64_t kCatalogTypeMask = 0x7F;
inline constexpr std::int64_t kCatalogTypeTable = 1;
inline constexpr std::int64_t kCatalogTypeContainer = 3;
inline constexpr std::uint32_t kCatalogFlagSystem = 0x80000000;
inline constexpr std::uint32_t kCatalogFlagHidden = 0x00000002;
inline constexpr std::uint32_t kCatalogIdPageMask = 0x00FFFFFF;

// Data page header fields placed alike in every version.
inline constexpr std::size_t kDataFreeSpace = 2;
inline constexpr std::size_t kDataOwner = 4;
inline constexpr std::size_t kSlotSize = 2;  // u16 each: where the row starts, and flags
inline constexpr std::uint16_t kSlotDeleted = 0x8000;
inline constexpr std::uint16_t kSlotOverflow = 0x4000;
inline constexpr std::uint16_t kSlotOffsetMask = 0x1FFF;

// Table definition pages: type, a byte, two bytes (free space in Jet 4.0), next page. A
// definition longer than a page goes on in continuation pages, each with this header again.
inline constexpr std::size_t kTableDefFreeSpace = 2;
inline constexpr std::size_t kTableDefNextPage = 4;
inline constexpr std::size_t kTableDefPageHeader = 8;
inline constexpr std::size_t kTableDefLength = 8;      // u32: logical bytes up to the closing FF FF
inline constexpr std::uint8_t kTableDefUser = 0x4E;    // table type byte
inline constexpr std::uint8_t kTableDefSystem = 0x53;  // table type byte
inline constexpr std::size_t kMaxColumns = 255;

// Column descriptor flags: the value lives in the row's fixed area (whatever its type); the
// column may be updated.
inline constexpr std::uint8_t kColumnFixed = 0x01;
inline constexpr std::uint8_t kColumnUpdatable = 0x02;

// Rows: the null mask at a row's end holds a bit for each column, in whole bytes.
constexpr std::size_t nullMaskSize(std::size_t columns) { return (columns + 7) / 8; }

// Long values (Memo, OLE). The row holds a 12-byte field: a 32-bit length whose top two bits
// are the kind, a page/row pointer at kLongValuePointer, four reserved bytes. Inline data follows
// the field in the row; one-row data is the whole long-value row the pointer names; a chain is rows
// that each start with the pointer to the next.
inline constexpr std::size_t kLongValueField = 12;
inline constexpr std::size_t kLongValuePointer = 4;
inline constexpr std::uint32_t kLongValueLengthMask = 0x3FFFFFFF;
inline constexpr std::uint32_t kLongValueKindMask = 0xC0000000;
inline constexpr std::uint32_t kLongValueInline = 0x80000000;
inline constexpr std::uint32_t kLongValueOneRow = 0x40000000;
inline constexpr std::uint32_t kLongValueChain = 0x00000000;
inline constexpr std::size_t kLongValueChainLink = 4;
inline constexpr std::uint32_t kLongValuePageOwner = 0x4C41564C;  // "LVAL"

// Usage maps: the map row's first byte says whether the bitmap follows inline (after the
// first page it counts from) or the row lists pages that hold the bitmap after their header.
inline constexpr std::uint8_t kUsageMapInline = 0x00;
inline constexpr std::uint8_t kUsageMapReference = 0x01;
inline constexpr std::size_t kUsageMapStartPage = 1;  // inline: u32, the page of bit 0
inline constexpr std::size_t kUsageMapBitmap = 5;     // inline: the bitmap, to the row's end
inline constexpr std::size_t kUsageMapPages = 1;      // reference: u32 pages, to the row's end
inline constexpr std::size_t kUsageBitmapPageHeader = 4;

struct Format {
    const char* name;  // for messages
    // The header's version byte: this format's first, and its last (the versions of one format
    // differ only in the column types a table may use).
    std::uint32_t version;
    std::uint32_t lastVersion;
    const char (*engineName)[16];  // at kHeaderEngineName, with its NUL
    std::size_t pageSize;

    // Page 0.
    std::size_t headerObscuredLength;  // bytes from kHeaderObscuredStart under the fixed key
    std::size_t headerPasswordLength;  // 0: the format has no database password in its header
    bool passwordMaskedByDate;         // XORed with the creation date's whole days
    // Texts, names and the password: UTF-16 (with Jet 4.0's compressed form), or bytes in the
    // database's code page.
    bool textInCodePage;

    // Data pages.
    std::size_t dataRowCount;  // u16: number of slots
    std::size_t dataSlots;     // the slots, u16 each

    // Table definition, offsets into the definition's bytes.
    std::size_t defRowCount;
    std::size_t defAutonumber;
    std::size_t defTableType;
    std::size_t defMaxColumns;
    std::size_t defVarColumnCount;
    std::size_t defColumnCount;
    std::size_t defLogicalIndexCount;
    std::size_t defRealIndexCount;
    std::size_t defOwnedPagesMap;
    std::size_t defFreePagesMap;
    std::size_t defHeaderEnd;      // the real index entries follow, then the columns
    std::size_t defRealIndexSize;  // bytes of one real index entry

    // Column descriptor, offsets into one descriptor.
    std::size_t columnSize;
    std::size_t columnNumber;
    std::size_t columnVarIndex;
    std::size_t columnSortOrder;  // Text, Memo
    std::size_t columnPrecision;  // Numeric
    std::size_t columnScale;      // Numeric
    std::size_t columnFlags;
    std::size_t columnFixedOffset;
    std::size_t columnLength;
    std::size_t columnNameLength;  // bytes of the length before each column name
    bool calculatedColumns;        // the extra flags may mark a column as calculated (ACE)
    // Access adds column types as ACE goes on: a column of a type this reader does not know reads
    // as null instead of making its table unreadable. Jet's types are a closed set, and an
    // unknown one there is damage.
    bool unknownColumnTypes;

    // Rows: the column count, the variable-offset count and each offset take this many bytes;
    // one-byte offsets reach past 255 through the jump table (Jet 3).
    std::size_t rowNumberSize;
};

inline constexpr Format kJet3{
    .name = "Jet 3",
    .version = 0,
    .lastVersion = 0,
    .engineName = &kJetEngineName,
    .pageSize = 2048,
    .headerObscuredLength = 126,
    .headerPasswordLength = 20,
    .passwordMaskedByDate = false,
    .textInCodePage = true,
    .dataRowCount = 8,
    .dataSlots = 10,
    .defRowCount = 12,
    .defAutonumber = 16,
    .defTableType = 20,
    .defMaxColumns = 21,
    .defVarColumnCount = 23,
    .defColumnCount = 25,
    .defLogicalIndexCount = 27,
    .defRealIndexCount = 31,
    .defOwnedPagesMap = 35,
    .defFreePagesMap = 39,
    .defHeaderEnd = 43,
    .defRealIndexSize = 8,
    .columnSize = 18,
    .columnNumber = 1,
    .columnVarIndex = 3,
    .columnSortOrder = 9,
    .columnPrecision = 11,
    .columnScale = 12,
    .columnFlags = 13,
    .columnFixedOffset = 14,
    .columnLength = 16,
    .columnNameLength = 1,
    .calculatedColumns = false,
    .unknownColumnTypes = false,
    .rowNumberSize = 1,
};

inline constexpr Format kJet4{
    .name = "Jet 4.0",
    .version = 1,
    .lastVersion = 1,
    .engineName = &kJetEngineName,
    .pageSize = 4096,
    .headerObscuredLength = 128,
    .headerPasswordLength = 40,
    .passwordMaskedByDate = true,
    .textInCodePage = false,
    .dataRowCount = 12,
    .dataSlots = 14,
    .defRowCount = 16,
    .defAutonumber = 20,
    .defTableType = 40,
    .defMaxColumns = 41,
    .defVarColumnCount = 43,
    .defColumnCount = 45,
    .defLogicalIndexCount = 47,
    .defRealIndexCount = 51,
    .defOwnedPagesMap = 55,
    .defFreePagesMap = 59,
    .defHeaderEnd = 63,
    .defRealIndexSize = 12,
    .columnSize = 25,
    .columnNumber = 5,
    .columnVarIndex = 7,
    .columnSortOrder = 11,
    .columnPrecision = 11,
    .columnScale = 12,
    .columnFlags = 15,
    .columnFixedOffset = 21,
    .columnLength = 23,
    .columnNameLength = 2,
    .calculatedColumns = false,
    .unknownColumnTypes = false,
    .rowNumberSize = 2,
};

// ACE: Jet 4.0's layout under its own engine name, in versions 2 (Access 2007; files of later
// Access versions mostly keep 2 or 3) to 6 (Access 2019 and 365: the first that may hold
// Date/Time Extended; 5, Access 2016, the first with BigInt). The 40 bytes that hold a Jet 4.0
// file's password are no password in ACE: a password protects an ACE file by encrypting it.
inline constexpr Format kAce = [] {
    Format ace = kJet4;
    ace.name = "ACE";
    ace.version = 2;
    ace.lastVersion = 6;
    ace.engineName = &kAceEngineName;
    ace.headerPasswordLength = 0;
    ace.passwordMaskedByDate = false;
    ace.calculatedColumns = true;
    ace.unknownColumnTypes = true;
    return ace;
}();

// Jet 4.0 and ACE: a constant found in every table definition and every column descriptor, the
// column number written twice in a descriptor, and the extra flags that allow compressed text or
// mark a calculated column (ACE).
inline constexpr std::size_t kJet4DefMagic = 12;
inline constexpr std::size_t kJet4ColumnMagic = 1;
inline constexpr std::uint32_t kJet4Magic = 1625;
inline constexpr std::size_t kJet4ColumnNumberAgain = 9;
inline constexpr std::size_t kJet4ColumnExtraFlags = 16;
inline constexpr std::uint8_t kJet4CompressedText = 0x01;
inline constexpr std::uint8_t kAceCalculated = 0xC0;
// ACE: a Complex column's descriptor holds its complex ID (u32) where a Text column's holds its
// sort order.
inline constexpr std::size_t kAceComplexId = 11;
// ACE: the value of a calculated column as its row stores it (in the variable area, or as a long
// value): 16 bytes of unknown use, the value's length (u32), the value, 3 more bytes. Access gives
// such a column of a fixed-size type the length 39 (the 23 bytes around a value of up to 16).
inline constexpr std::size_t kCalculatedValueLength = 16;
inline constexpr std::size_t kCalculatedValue = 20;
inline constexpr std::size_t kCalculatedValueExtra = 23;
inline constexpr std::uint16_t kCalculatedFixedLength = 39;
// A calculated Numeric value: a u16 length (of what follows it), the scale, a sign byte (not 0:
// negative) and the magnitude (Access writes twelve bytes; read_row.cpp has their order).
inline constexpr std::size_t kCalculatedNumericScale = 2;
inline constexpr std::size_t kCalculatedNumericSign = 3;
inline constexpr std::size_t kCalculatedNumericWords = 4;

// Properties of a table and of its columns, in the catalog's LvProp column (Jet 4.0 and ACE):
// "MR2\0", then blocks, each a u32 length (counting this header), a u16 type and its content. The
// names block lists the property names (u16 byte length + UTF-16 each); a values block starts with
// a u32 length (counting itself) and the name of the table or column, then its values, each a u16
// length (counting itself), a byte, the value's type code, the u16 index of its name, the u16
// size of its data, the data.
inline constexpr char kPropertiesMagic[4] = {'M', 'R', '2', '\0'};
inline constexpr std::uint16_t kPropertyNamesBlock = 0x80;
inline constexpr std::uint16_t kTablePropertiesBlock = 0x00;
inline constexpr std::uint16_t kColumnPropertiesBlock = 0x01;
inline constexpr std::size_t kPropertyBlockHeader = 6;
inline constexpr std::size_t kPropertyValueHeader = 8;
// The property of a calculated column that names the type of its values (a Byte, the type code).
inline constexpr char16_t kResultTypeProperty[] = u"ResultType";

// A byte of the definition header that is 01 in every definition Access writes; its meaning is
// not known.
inline constexpr std::size_t kJet4DefUnknownByte = 24;
inline constexpr std::uint8_t kJet4DefUnknownByteValue = 0x01;

// Largest row a data page of `format` has room for: the page after its header and the row's
// own slot.
constexpr std::size_t maxRowOnPage(const Format& format) {
    return format.pageSize - format.dataSlots - kSlotSize;
}
// The rows Access writes in Jet 4.0 stop short of that room: a table's row at its own record
// limit, a long-value row (a one-row value, or a link of a chain with its pointer) four bytes
// short of the room.
inline constexpr std::size_t kJet4MaxRow = 4060;
inline constexpr std::size_t kJet4MaxLongValueRow = maxRowOnPage(kJet4) - 4;
static_assert(kJet4MaxLongValueRow == 4076, "the long-value rows Access writes");

// The format of the version the header records, or null for a version this program cannot
// read.
inline constexpr const Format* kFormats[] = {&kJet3, &kJet4, &kAce};
inline constexpr const Format* formatForVersion(std::uint32_t version) {
    for (const Format* format : kFormats) {
        if (version >= format->version && version <= format->lastVersion) return format;
    }
    return nullptr;
}
inline constexpr std::uint32_t kNewestVersion = kAce.lastVersion;

}  // namespace jet
