// Damaged and foreign files: each must fail with a clear message, never crash or hang.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/jet_database.h"
#include "engine/jet_writer.h"
#include "hand_built_file.h"
#include "system/byteorder/byte_order.h"

namespace {

using jet::ColumnType;
using jettest::Bytes;
using jettest::Column;
using jettest::concat;
using jettest::HandBuiltFile;
using jettest::le32;
using jettest::makeRow;
using jettest::pointer;
using jettest::utf16;

constexpr std::size_t kPage = 4096;
// Pages of the base file.
constexpr std::uint32_t kTableDef = 5, kData = 6, kLval = 7;

// Table "T": ID Long, Memo, Text. Row 0 holds a memo chained over two long-value rows, row 1
// an inline memo and a text.
Bytes baseFile() {
    HandBuiltFile file;
    const std::vector<Column> columns = {{u"ID", ColumnType::Long, 0, true, 0, 0, 4},
                                         {u"Memo", ColumnType::Memo, 1, false, 0, 0, 0},
                                         {u"Text", ColumnType::Text, 2, false, 1, 0, 510}};
    EXPECT_EQ(file.newPage(), kTableDef);
    EXPECT_EQ(file.newPage(), kData);
    EXPECT_EQ(file.newPage(), kLval);
    const Bytes part1(3000, 'a'), part2(500, 'b');
    file.setDataPage(kLval, jettest::kLongValueOwner,
                     {{concat({le32(pointer(kLval, 1)), part1})}, {concat({le32(0), part2})}});
    const Bytes chain = concat({le32(3500), le32(pointer(kLval, 0)), le32(0)});
    const Bytes inlineMemo = concat({le32(4 | 0x80000000u), le32(0), le32(0), utf16(u"短句")});
    file.setDataPage(kData, kTableDef,
                     {{makeRow(3, le32(1), {chain, {}}, {0, 1})},
                      {makeRow(3, le32(2), {inlineMemo, utf16(u"春眠不觉晓")}, {0, 1, 2})}});
    file.setTableDef(kTableDef, columns, 2, file.addInlineMap({kData}), 2);
    file.addCatalogRow(kTableDef, u"T", 1, 0);
    return file.bytes({u"pw", 0, 45000});
}

std::size_t rowStart(const Bytes& file, std::uint32_t page, std::uint32_t row) {
    return page * kPage + (byteorder::loadU16(&file[page * kPage + 14 + 2 * row]) & 0x1FFF);
}
void put32(Bytes& file, std::size_t at, std::uint32_t v) { byteorder::storeU32(&file[at], v); }
void put16(Bytes& file, std::size_t at, std::uint16_t v) { byteorder::storeU16(&file[at], v); }

// Opens and reads every table, as a dump would; returns the error or "(read)".
using TableRows = std::vector<std::vector<jet::Value>>;

// Every table of the file, read whole or row by row: "(read)" or the error's message, and the
// rows read.
template <typename ReadTable>
std::string readTables(const Bytes& bytes, const std::u16string& password,
                       std::vector<TableRows>& tables, ReadTable readTable) {
    try {
        const auto db = jet::Database::fromBytes(bytes, password);
        for (const auto& name : db.tableNames()) tables.push_back(readTable(db, name));
    } catch (const jet::Error& e) {
        return e.what();
    }
    return "(read)";
}

// Reads every table both ways a caller can, whole and row by row. Both must meet the same rows
// and the same fault, or the result says how they differ, which no expectation accepts.
std::string readEverything(const Bytes& bytes, const std::u16string& password = u"pw") {
    std::vector<TableRows> whole, byRow;
    const std::string wholeResult =
        readTables(bytes, password, whole, [](const jet::Database& db, const std::u16string& name) {
            return db.readTable(name).copyRows();
        });
    const std::string rowResult =
        readTables(bytes, password, byRow, [](const jet::Database& db, const std::u16string& name) {
            TableRows rows;
            jet::RowReader reader = db.readRows(name);
            while (reader.next()) rows.push_back(reader.row().row(0));
            return rows;
        });
    if (rowResult != wholeResult || whole.size() != byRow.size() ||
        !std::equal(whole.begin(), whole.end(), byRow.begin(),
                    [](const TableRows& a, const TableRows& b) { return jet::identical(a, b); })) {
        return "row by row: " + rowResult + " | whole: " + wholeResult;
    }
    return wholeResult;
}

TEST(ReaderDamaged, BaseFileReads) {
    const auto db = jet::Database::fromBytes(baseFile(), u"pw");
    const auto table = db.readTable(u"T");
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(std::get<std::u16string>(table.value(0, 1)).size(), 1750u);
    EXPECT_EQ(table.value(1, 2), jet::Value(std::u16string(u"春眠不觉晓")));
}

struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* expected;  // the message, or the start of it
    std::u16string password = u"pw";
};

TEST(ReaderDamaged, EachDamageGivesItsClearError) {
    const DamageCase cases[] = {
        {"empty file", [](Bytes& f) { f.clear(); }, "不是 Jet 3 或 Jet 4.0 数据库：文件是空的"},
        {"shorter than a page", [](Bytes& f) { f.resize(1000); },
         "不是 Jet 3 或 Jet 4.0 数据库：文件只有 1000 字节，不足一页"},
        {"truncated before the data page", [](Bytes& f) { f.resize(kData * kPage + 100); },
         "数据库已损坏：第 3 页第 1 行：用法表列出了不存在的第 6 页（文件只有 6 页，可能被截断）"},
        {"truncated before the long values", [](Bytes& f) { f.resize(kLval * kPage); },
         "数据库已损坏：第 7 页不存在（应为数据页；文件只有 7 页，可能被截断）"},
        {"map pointer beyond the end",
         [](Bytes& f) { put32(f, kTableDef * kPage + 55, pointer(900, 0)); },
         "数据库已损坏：第 900 页不存在"},
        {"catalog names a page beyond the end",
         [](Bytes& f) { put32(f, rowStart(f, 4, 1) + 2, 70000); },
         "数据库已损坏：第 70000 页不存在"},
        {"self-pointing table definition",
         [](Bytes& f) { put32(f, kTableDef * kPage + 4, kTableDef); },
         "数据库已损坏：第 5 页：表定义页链出现循环"},
        {"self-pointing catalog definition", [](Bytes& f) { put32(f, 2 * kPage + 4, 2); },
         "数据库已损坏：第 2 页：表定义页链出现循环"},
        {"looping long-value chain",
         [](Bytes& f) {
             put32(f, rowStart(f, kLval, 1), pointer(kLval, 0));
             put32(f, rowStart(f, kData, 0) + 6, 9000);
         },
         "数据库已损坏：第 7 页第 0 行：长值链出现循环"},
        {"long-value chain ends early", [](Bytes& f) { put32(f, rowStart(f, kData, 0) + 6, 9000); },
         "数据库已损坏：第 6 页第 0 行：长值链在数据读完之前就结束了"},
        {"absurd long-value length",
         [](Bytes& f) { put32(f, rowStart(f, kData, 0) + 6, 0x3FFFFFFF); },
         "数据库已损坏：第 6 页第 0 行：长值长度不合理"},
        {"absurd inline length",
         [](Bytes& f) { put32(f, rowStart(f, kData, 1) + 6, 0x80000000u | 5000); },
         "数据库已损坏：第 6 页第 1 行：行内长值超出了字段"},
        {"invalid long-value kind",
         [](Bytes& f) { put32(f, rowStart(f, kData, 1) + 6, 0xC0000004u); },
         "数据库已损坏：第 6 页第 1 行：长值类型无效"},
        {"absurd slot count", [](Bytes& f) { put16(f, kData * kPage + 12, 3000); },
         "数据库已损坏：第 6 页的行数不合理（3000）"},
        {"row outside its page", [](Bytes& f) { put16(f, kData * kPage + 14, 0x1FFF); },
         "数据库已损坏：第 6 页第 0 行：行的位置越界"},
        {"absurd column count", [](Bytes& f) { put16(f, kTableDef * kPage + 45, 5000); },
         "数据库已损坏：第 5 页：表定义的列数不合理（5000）"},
        {"absurd index count", [](Bytes& f) { put32(f, kTableDef * kPage + 51, 0x7FFFFFFF); },
         "数据库已损坏：第 5 页：表定义的列描述超出了定义页"},
        {"absurd column name length",
         [](Bytes& f) { put16(f, kTableDef * kPage + 63 + 3 * 25, 0xFFFE); },
         "数据库已损坏：第 5 页：表定义的列名长度不合理"},
        {"unknown column type", [](Bytes& f) { f[kTableDef * kPage + 63] = 0x42; },
         "数据库已损坏：第 5 页：表定义含未知的列类型 66"},
        {"fixed column outside the row",
         [](Bytes& f) { put16(f, kTableDef * kPage + 63 + 21, 3000); },
         "数据库已损坏：第 6 页第 0 行：定长字段超出了行的定长区"},
        {"variable offset outside the row",
         [](Bytes& f) {
             const std::size_t end = (kData + 1) * kPage;  // row 0 ends the page
             put16(f, end - 1 - 4, 4000);                  // offset of variable field 0
         },
         "数据库已损坏：第 6 页第 0 行：变长字段的偏移越界"},
        {"absurd stored column count", [](Bytes& f) { put16(f, rowStart(f, kData, 1), 0xFFFF); },
         "数据库已损坏：第 6 页第 1 行：行比空值位图还短"},
        {"self-pointing overflow row",
         [](Bytes& f) {
             put16(f, kData * kPage + 16,
                   static_cast<std::uint16_t>(byteorder::loadU16(&f[kData * kPage + 16]) | 0x4000));
             put32(f, rowStart(f, kData, 1), pointer(kData, 1));
         },
         "数据库已损坏：第 6 页第 1 行：溢出行指针出现循环"},
        {"unknown usage map kind", [](Bytes& f) { f[rowStart(f, 3, 1)] = 7; },
         "数据库已损坏：第 3 页第 1 行：用法表类型未知（7）"},
        {"wrong page type of a table definition", [](Bytes& f) { f[kTableDef * kPage] = 1; },
         "数据库已损坏：第 5 页不是表定义页（页类型为 1）"},
        {"wrong page type of the catalog", [](Bytes& f) { f[2 * kPage] = 4; },
         "数据库已损坏：第 2 页不是表定义页（页类型为 4）"},
        {"wrong page type behind a long value", [](Bytes& f) { f[kLval * kPage] = 2; },
         "数据库已损坏：第 7 页不是数据页（页类型为 2）"},
        // Read as Jet 3, the masked Jet 4.0 password is another password.
        {"Jet 3 version byte on a Jet 4.0 file", [](Bytes& f) { f[0x14] = 0; }, "不是有效的密码。"},
        {"wrong version byte (unknown)", [](Bytes& f) { f[0x14] = 9; },
         "不是 Jet 3 或 Jet 4.0 数据库：未知的格式版本号 9"},
        {"ACCDB name with a Jet 4.0 version",
         [](Bytes& f) { std::copy_n("Standard ACE DB", 15, f.begin() + 4); },
         "不是 Jet 3 或 Jet 4.0 数据库：未知的 ACCDB 格式版本号 1"},
        {"garbage header",
         [](Bytes& f) {
             for (std::size_t i = 0; i < kPage; ++i) f[i] = static_cast<std::uint8_t>(i * 7 + 3);
         },
         "不是 Jet 3 或 Jet 4.0 数据库：文件头不是 Access 数据库的文件头"},
        {"foreign file",
         [](Bytes& f) {
             const std::string zip = "PK\x03\x04 a zip archive, not a database";
             f.assign(zip.begin(), zip.end());
             f.resize(3 * kPage, 'z');
         },
         "不是 Jet 3 或 Jet 4.0 数据库：文件头不是 Access 数据库的文件头"},
        {"wrong password", [](Bytes&) {}, "不是有效的密码。", u"PW"},
    };
    const Bytes base = baseFile();
    for (const DamageCase& c : cases) {
        Bytes damaged = base;
        c.damage(damaged);
        const std::string message = readEverything(damaged, c.password);
        EXPECT_EQ(message.rfind(c.expected, 0), 0u)
            << c.name << "\n  got:      " << message << "\n  expected: " << c.expected;
    }
}

// Rows that all point at the same stored bytes would multiply them far beyond the file's size;
// the read stops instead of allocating without bound.
TEST(ReaderDamaged, ValuesSharedByManyRowsAreBounded) {
    const std::vector<Column> columns = {{u"Memo", ColumnType::Memo, 0, false, 0, 0, 0},
                                         {u"Bin", ColumnType::Binary, 1, true, 0, 0, 4000}};
    HandBuiltFile file;
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t lval = file.newPage();
    const std::uint32_t fat = file.newPage();
    const std::uint32_t data = file.newPage();
    file.setDataPage(lval, jettest::kLongValueOwner, {{Bytes(4000, 'x')}});
    const Bytes memo = concat({le32(4000 | 0x40000000u), le32(pointer(lval, 0)), le32(0)});
    file.setDataPage(fat, tdef, {{makeRow(2, Bytes(4000, 'y'), {{}}, {1}), 0x8000}});
    std::vector<jettest::Slot> rows;
    for (int i = 0; i < 100; ++i) rows.push_back({makeRow(2, {}, {memo}, {0})});
    for (int i = 0; i < 100; ++i) rows.push_back({le32(pointer(fat, 0)), 0x4000});
    file.setDataPage(data, tdef, rows);
    file.setTableDef(tdef, columns, 1, file.addInlineMap({data}), 200);
    file.addCatalogRow(tdef, u"T", 1, 0);
    const std::string message = readEverything(file.bytes({u"pw", 0, 45000}));
    EXPECT_NE(message.find("表中数据的总量超过了文件大小的两倍"), std::string::npos) << message;
}

// Overflow rows may all point at one row: its text would be handed out once per pointer.
TEST(ReaderDamaged, TextSharedByManyOverflowRowsIsBounded) {
    const std::vector<Column> columns = {{u"Txt", ColumnType::Text, 0, false, 0, 0, 510}};
    HandBuiltFile file;
    const std::uint32_t tdef = file.newPage();
    const std::uint32_t fat = file.newPage();
    const std::uint32_t data = file.newPage();
    file.setDataPage(fat, tdef, {{makeRow(1, {}, {Bytes(4000, 'y')}, {0}), 0x8000}});
    std::vector<jettest::Slot> rows;
    for (int i = 0; i < 200; ++i) rows.push_back({le32(pointer(fat, 0)), 0x4000});
    file.setDataPage(data, tdef, rows);
    file.setTableDef(tdef, columns, 1, file.addInlineMap({data}), 200);
    file.addCatalogRow(tdef, u"T", 1, 0);
    const std::string message = readEverything(file.bytes({u"pw", 0, 45000}));
    EXPECT_NE(message.find("表中数据的总量超过了文件大小的两倍"), std::string::npos) << message;
}

// Flips bytes where the structures live: page headers, slot tables, table definitions' column
// descriptors at the start of a page, and the rows packed at its end. The fuzzer covers the
// rest at random; this keeps a fixed sweep in every test run.
void forEachStructuralByte(const Bytes& file, std::size_t stride,
                           const std::function<void(std::size_t)>& visit) {
    for (std::size_t page = 1; page < file.size() / kPage; ++page) {
        for (std::size_t at = 0; at < 256; at += stride) visit(page * kPage + at);
        for (std::size_t at = kPage - 256; at < kPage; at += stride) visit(page * kPage + at);
    }
}

// Cutting the file anywhere or flipping any single byte of its structures may fail, but only
// with the engine's own error.
TEST(ReaderDamaged, AnyTruncationOrByteFlipFailsCleanly) {
    const Bytes base = baseFile();
    for (std::size_t size = 0; size <= base.size(); size += 512) {
        const Bytes cut(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NO_THROW(readEverything(cut)) << size;
    }
    forEachStructuralByte(base, 3, [&](std::size_t at) {
        Bytes flipped = base;
        flipped[at] ^= 0xFF;
        EXPECT_NO_THROW(readEverything(flipped)) << at;
    });
}

// The same damage applied to a file as our writer lays it out (its own page plan, chained
// memos, several long-value pages).
Bytes writerFile() {
    jet::NewTable table{u"questions",
                        {{u"ID", ColumnType::Long},
                         {u"QUESTION", ColumnType::Memo},
                         {u"TITLE", ColumnType::Text, 20}},
                        {}};
    for (int r = 0; r < 4; ++r) {
        table.rows.push_back({std::int64_t{r}, std::u16string(r == 1 ? 6000 : 10 + r, u'诗'),
                              std::u16string(u"题")});
    }
    jet::WriteOptions options;
    options.creationDate = 45000;
    return jet::buildDatabase(table, options);
}

std::vector<std::uint32_t> pagesWhere(const Bytes& file,
                                      const std::function<bool(const std::uint8_t*)>& test) {
    std::vector<std::uint32_t> pages;
    for (std::uint32_t p = 1; p < file.size() / kPage; ++p) {
        if (test(&file[p * kPage])) pages.push_back(p);
    }
    return pages;
}

TEST(ReaderDamaged, WriterFileDamageGivesClearErrors) {
    const Bytes base = writerFile();
    ASSERT_EQ(readEverything(base, u""), "(read)");
    const auto userDefs = pagesWhere(base, [](const std::uint8_t* p) { return p[0] == 2; });
    ASSERT_EQ(userDefs.size(), 2u);  // the catalog's and the table's
    const std::uint32_t userDef = userDefs[1];
    const auto lvalPages = pagesWhere(base, [](const std::uint8_t* p) {
        return p[0] == 1 && byteorder::loadU32(p + 4) == jettest::kLongValueOwner;
    });
    ASSERT_FALSE(lvalPages.empty());

    // Where exactly the damage is found depends on the page plan; what is found must not.
    const DamageCase cases[] = {
        {"truncated to half", [](Bytes& f) { f.resize(f.size() / 2); }, "页不存在"},
        {"self-pointing table definition",
         [&](Bytes& f) { put32(f, userDef * kPage + 4, userDef); }, "页：表定义页链出现循环"},
        {"every long-value row points to itself",
         [&](Bytes& f) {
             for (std::uint32_t p : lvalPages) {
                 const std::uint16_t rows = byteorder::loadU16(&f[p * kPage + 12]);
                 for (std::uint32_t r = 0; r < rows; ++r) {
                     put32(f, rowStart(f, p, r), pointer(p, r));
                 }
             }
         },
         "行：长值链出现循环"},
        {"wrong page type of the table definition", [&](Bytes& f) { f[userDef * kPage] = 1; },
         "页不是表定义页（页类型为 1）"},
        {"wrong version byte", [](Bytes& f) { f[0x14] = 3; }, "未知的格式版本号 3"},
    };
    for (const DamageCase& c : cases) {
        Bytes damaged = base;
        c.damage(damaged);
        const std::string message = readEverything(damaged, u"");
        EXPECT_TRUE(message.rfind("数据库已损坏：第 ", 0) == 0 ||
                    message.rfind("不是 Jet 3 或 Jet 4.0 数据库：", 0) == 0)
            << c.name << ": " << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    }

    for (std::size_t size = 0; size <= base.size(); size += 1024) {
        const Bytes cut(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NO_THROW(readEverything(cut, u"")) << size;
    }
    forEachStructuralByte(base, 7, [&](std::size_t at) {
        Bytes flipped = base;
        flipped[at] ^= 0x5A;
        EXPECT_NO_THROW(readEverything(flipped, u"")) << at;
    });
}

}  // namespace
