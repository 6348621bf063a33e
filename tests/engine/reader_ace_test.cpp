// ACE files (.accdb, Access 2007 and later): the versions read as Jet 4.0 files do, newer ones
// are refused, the header's Jet password means nothing, and the column types only ACE has never
// stop a table from being read.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/date_time.h"
#include "engine/jet_database.h"
#include "engine/jet_format.h"
#include "engine/jet_writer.h"
#include "engine/rc4.h"
#include "engine/read/read_properties.h"
#include "engine/text/utf8_text.h"
#include "system/byteorder/byte_order.h"
#include "tests/engine/hand_built_file.h"
#include "tests/engine/writer_samples.h"

namespace {

using jet::ColumnType;
using Bytes = std::vector<std::uint8_t>;

// The error's message, or "(read)" once every table has been read.
std::string readError(const Bytes& bytes, const std::u16string& password = u"") {
    try {
        const auto db = jet::Database::fromBytes(bytes, password);
        for (const auto& name : db.tableNames()) db.readTable(name);
    } catch (const jet::Error& e) {
        return e.what();
    }
    return "(read)";
}

// Changes the header's obscured region in place.
template <typename Change>
void changeObscured(Bytes& file, Change change) {
    const auto region =
        std::span(file).subspan(jet::kHeaderObscuredStart, jet::kJet4.headerObscuredLength);
    jet::rc4Apply32(jet::kHeaderObscuringKey, region);
    change(region);
    jet::rc4Apply32(jet::kHeaderObscuringKey, region);
}

TEST(AceVersions, EachVersionReadsAsJet4DoesAndDiffersOnlyInTheHeaderNameAndVersion) {
    const jet::NewTable table = writer_samples::trickyTexts();
    const Bytes jet4 = jet::buildDatabase(table, writer_samples::plainOptions());
    const auto expected = jet::Database::fromBytes(jet4, u"").readTable(table.name).copyRows();
    for (std::uint32_t version = 2; version <= 6; ++version) {
        SCOPED_TRACE(version);
        const Bytes ace = jet::buildDatabase(table, writer_samples::aceOptions(version));
        ASSERT_EQ(ace.size(), jet4.size());
        for (std::size_t i = 0; i < ace.size(); ++i) {
            const bool name = i >= jet::kHeaderEngineName && i < jet::kHeaderEngineName + 16;
            if (!name && i != jet::kHeaderVersion) {
                ASSERT_EQ(ace[i], jet4[i]) << "byte " << i;
            }
        }
        EXPECT_EQ(std::memcmp(&ace[jet::kHeaderEngineName], "Standard ACE DB", 16), 0);
        EXPECT_EQ(ace[jet::kHeaderVersion], version);
        const auto db = jet::Database::fromBytes(ace, u"");
        EXPECT_EQ(db.tableNames(), std::vector<std::u16string>{table.name});
        EXPECT_TRUE(jet::identical(db.readTable(table.name).copyRows(), expected));
    }
}

TEST(AceVersions, OnlyTheVersionByteCountsAndNewerVersionsAreRefused) {
    struct Case {
        std::uint8_t version;
        std::uint8_t next;  // the byte after it
        const char* expected;
    };
    // Files Access 2010 and later save carry 01 after the version byte.
    const Case cases[] = {
        {3, 1, "(read)"},
        {6, 1, "(read)"},
        {7, 0,
         "数据库的格式版本 7 比本程序认识的更新：本程序能读 Access 97 到 Access 2019（及 "
         "Microsoft 365）写的格式版本 0 到 6。"},
        {255, 1, "数据库的格式版本 255 比本程序认识的更新"},
    };
    const Bytes base =
        jet::buildDatabase(writer_samples::manyRows(5), writer_samples::aceOptions(3));
    for (const Case& c : cases) {
        Bytes file = base;
        file[jet::kHeaderVersion] = c.version;
        file[jet::kHeaderVersion + 1] = c.next;
        EXPECT_EQ(readError(file).rfind(c.expected, 0), 0u)
            << int(c.version) << ": " << readError(file);
    }
}

TEST(AceHeader, TheJetPasswordFieldIsNoPassword) {
    // A Jet 4.0 file with a password, renamed ACE: the 40 bytes now mean nothing, and any
    // password opens it (an ACE password encrypts the file instead).
    jet::WriteOptions options = writer_samples::plainOptions();
    options.password = u"题库密码";
    Bytes file = jet::buildDatabase(writer_samples::manyRows(3), options);
    std::memcpy(&file[jet::kHeaderEngineName], jet::kAceEngineName, 16);
    file[jet::kHeaderVersion] = 2;
    for (const std::u16string password : {u"", u"题库密码", u"wrong"}) {
        EXPECT_EQ(readError(file, password), "(read)");
    }
}

TEST(AceHeader, AHeaderThatSaysEncryptedWithoutItsInformationIsDamaged) {
    Bytes file = jet::buildDatabase(writer_samples::manyRows(3), writer_samples::aceOptions(3));
    changeObscured(file, [](std::span<std::uint8_t> region) {
        byteorder::storeU32(&region[jet::kHeaderDatabaseKey - jet::kHeaderObscuredStart],
                            0x1F2E3D4C);
    });
    EXPECT_EQ(readError(file),
              "数据库已损坏：文件头里的加密信息不见了：文件头说页面已加密，却没有加密信息");
}

TEST(AceColumns, TheTypesOnlyAceHasAreDescribedAndCalculatedColumnsTakeTheirValuesType) {
    const jet::NewTable written = writer_samples::aceColumnTypes();
    const auto db =
        jet::Database::fromBytes(jet::buildDatabase(written, writer_samples::aceOptions(6)), u"");
    const jet::Table table = db.readTable(written.name);
    ASSERT_EQ(table.columns().size(), written.columns.size());
    for (std::size_t c = 0; c < written.columns.size(); ++c) {
        const jet::ColumnInfo& column = table.columns()[c];
        SCOPED_TRACE(jet::utf8FromUtf16(column.name));
        EXPECT_EQ(column.type, written.columns[c].type);
        EXPECT_EQ(column.calculated, written.columns[c].calculated.has_value());
        EXPECT_TRUE(column.valueTypeKnown);
    }
    EXPECT_TRUE(jet::identical(table.copyRows(), written.rows));
    EXPECT_EQ(jet::dateTimeExtendedText(std::get<Bytes>(table.value(0, 4))),
              "2021-06-14 12:45:00.0000000");
}

TEST(AceColumns, ACalculatedColumnOfUnknownValueTypeReadsAsNullAndTheRestAsWritten) {
    jet::NewTable written = writer_samples::aceColumnTypes();
    written.columns[8].calculated->typeRecorded = false;  // Pay: Currency defined as Double
    const auto db =
        jet::Database::fromBytes(jet::buildDatabase(written, writer_samples::aceOptions(6)), u"");
    const jet::Table table = db.readTable(written.name);
    const jet::ColumnInfo& pay = table.columns()[8];
    EXPECT_TRUE(pay.calculated);
    EXPECT_FALSE(pay.valueTypeKnown);
    EXPECT_EQ(pay.type, ColumnType::Double);
    auto expected = written.rows;
    for (auto& row : expected) row[8] = jet::Value{};
    EXPECT_TRUE(jet::identical(table.copyRows(), expected));

    jet::RowReader rows = db.readRows(written.name);
    jet::Value value;
    ASSERT_TRUE(rows.nextValueOf(8, value));
    EXPECT_TRUE(jet::isNull(value));
}

// Columns of types this reader does not know (Access adds types as ACE goes on) and a calculated
// column whose table has no properties: each reads as null, and the rest of the table as stored.
// In a Jet 4.0 file, whose types are a closed set, the same unknown type is damage.
TEST(AceColumns, UnknownTypesReadAsNullOnlyInAce) {
    using jettest::le32;
    const auto file = [](const jet::Format& format) {
        jettest::HandBuiltFile built(format);
        const std::vector<jettest::Column> columns = {
            {u"ID", ColumnType::Long, 0, true, 0, 0, 4},
            {u"Later", static_cast<ColumnType>(0x46), 1, false, 0, 0, 510},
            {u"LaterFixed", static_cast<ColumnType>(0x47), 2, true, 0, 4, 4},
            {u"Sum", ColumnType::Long, 3, false, 1, 0, 39, 0, 0, 0xC0},
            {u"Title", ColumnType::Text, 4, false, 2, 0, 510},
        };
        Bytes calculated(jet::kCalculatedValueExtra + 4, 0);
        calculated[jet::kCalculatedValueLength] = 4;
        calculated[jet::kCalculatedValue] = 42;
        built.addTable(u"T", columns,
                       {{{jettest::makeRow(5, jettest::concat({le32(7), le32(0xFFFFFFFF)}),
                                           {{'x', 0}, calculated, jettest::utf16(u"静夜思")},
                                           {0, 1, 2, 3, 4})}}});
        return built.bytes();
    };
    const auto db = jet::Database::fromBytes(file(jet::kAce), u"");
    const jet::Table table = db.readTable(u"T");
    EXPECT_EQ(table.copyRows(),
              (std::vector<std::vector<jet::Value>>{{std::int64_t{7}, jet::Value{}, jet::Value{},
                                                     jet::Value{}, std::u16string(u"静夜思")}}));
    for (std::size_t c : {1, 2, 3}) EXPECT_FALSE(table.columns()[c].valueTypeKnown) << c;
    EXPECT_TRUE(table.columns()[3].calculated);
    EXPECT_EQ(static_cast<int>(table.columns()[1].type), 0x46);

    EXPECT_EQ(readError(file(jet::kJet4)), "数据库已损坏：第 5 页：表定义含未知的列类型 70");
}

TEST(AceColumns, DateTimeExtendedTextsAndTheirLimits) {
    struct Case {
        Bytes stored;
        std::optional<std::string> text;
    };
    const auto bytes = [](const char* text) { return Bytes(text, text + 42); };
    const Case cases[] = {
        {jet::dateTimeExtendedBytes(0, 0), "0001-01-01 00:00:00.0000000"},
        {jet::dateTimeExtendedBytes(36323, 459001234567), "0100-06-14 12:45:00.1234567"},
        {jet::dateTimeExtendedBytes(3652058, 863999999999), "9999-12-31 23:59:59.9999999"},
        {jet::dateTimeExtendedBytes(3652059, 0), std::nullopt},       // 10000-01-01
        {jet::dateTimeExtendedBytes(0, 864000000000), std::nullopt},  // 24:00:00
        {bytes("0000000000000737954:0000000459000000000:8"), std::nullopt},
        {bytes("000000000000073795x:0000000459000000000:7"), std::nullopt},
        {bytes("0000000000000737954 0000000459000000000:7"), std::nullopt},
        {Bytes(41, '0'), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jet::dateTimeExtendedText(c.stored), c.text)
            << std::string(c.stored.begin(), c.stored.end());
    }
}

// The properties Access keeps for a table with two calculated columns, as its files hold them.
Bytes propertiesValue() {
    Bytes out = {'M', 'R', '2', 0};
    const auto name = [&](std::u16string_view text) {
        byteorder::appendU16(out, static_cast<std::uint16_t>(text.size() * 2));
        for (const char16_t unit : text) byteorder::appendU16(out, unit);
    };
    const auto block = [&](std::uint16_t type, auto content) {
        const std::size_t start = out.size();
        byteorder::appendU32(out, 0);
        byteorder::appendU16(out, type);
        content();
        byteorder::storeU32(&out[start], static_cast<std::uint32_t>(out.size() - start));
    };
    block(0x80, [&] {
        name(u"Expression");
        name(u"ResultType");
    });
    block(0x00, [&] {  // the table's own values: none of them counts
        byteorder::appendU32(out, 6);
        byteorder::appendU16(out, 0);
    });
    for (const auto& [column, type] : {std::pair{u"Pay", 5}, std::pair{u"名", 10}}) {
        block(0x01, [&, column = column, type = type] {
            byteorder::appendU32(
                out, static_cast<std::uint32_t>(6 + 2 * std::u16string_view(column).size()));
            name(column);
            // An expression (Text, name 0), then the ResultType (Byte, name 1).
            byteorder::appendU16(out, 8 + 4);
            out.insert(out.end(), {0, 10});
            byteorder::appendU16(out, 0);
            byteorder::appendU16(out, 4);
            out.insert(out.end(), {'[', 0, 'a', 0});
            byteorder::appendU16(out, 8 + 1);
            out.insert(out.end(), {0, 2});
            byteorder::appendU16(out, 1);
            byteorder::appendU16(out, 1);
            out.push_back(static_cast<std::uint8_t>(type));
        });
    }
    return out;
}

TEST(AceProperties, ResultTypesAreReadAndDamageNeverFails) {
    using Found = std::vector<std::pair<std::u16string, std::uint8_t>>;
    const Bytes value = propertiesValue();
    EXPECT_EQ(jet::read::columnResultTypes(value), (Found{{u"Pay", 5}, {u"名", 10}}));
    // Cut anywhere, what comes before the cut is read and nothing else.
    for (std::size_t size = 0; size < value.size(); ++size) {
        const Found found = jet::read::columnResultTypes(std::span(value).first(size));
        EXPECT_LE(found.size(), 1u) << size;
    }
    struct Case {
        const char* name;
        std::size_t at;  // where the damage goes
        std::uint8_t byte;
        std::size_t found;
    };
    const Case cases[] = {
        {"another magic", 2, 'X', 0},
        {"names block length zero", 4, 0, 0},
        {"names block longer than the value", 7, 0x40, 0},
        {"a name longer than its block", 10, 0xFF, 0},
    };
    for (const Case& c : cases) {
        Bytes damaged = value;
        damaged[c.at] = c.byte;
        EXPECT_EQ(jet::read::columnResultTypes(damaged).size(), c.found) << c.name;
    }
}

}  // namespace
