// How dump writes each kind of value (banks made by create hold only Long and Memo; other
// files hold every type), and how its writer escapes texts and nulls in each format.

#include "tools/varnelo-bank/dump_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

using jet::ColumnType;

struct FieldCase {
    const char* name;
    jet::Value value;
    ColumnType type;
    std::string expected;
};

class DumpField : public testing::TestWithParam<FieldCase> {};

TEST_P(DumpField, IsWrittenAsDocumented) {
    EXPECT_EQ(varnelo::bank_tool::formatField(GetParam().value, GetParam().type),
              GetParam().expected);
}

std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

const FieldCase kFieldCases[] = {
    {"long_min", std::int64_t{std::numeric_limits<std::int32_t>::min()}, ColumnType::Long,
     "-2147483648"},
    {"byte", std::int64_t{255}, ColumnType::Byte, "255"},
    {"boolean_true", true, ColumnType::Boolean, "1"},
    {"boolean_false", false, ColumnType::Boolean, "0"},
    {"currency", std::int64_t{-12345678}, ColumnType::Currency, "-1234.5678"},
    {"currency_small", std::int64_t{5}, ColumnType::Currency, "0.0005"},
    {"currency_whole", std::int64_t{120000}, ColumnType::Currency, "12.0000"},
    {"currency_min", std::numeric_limits<std::int64_t>::min(), ColumnType::Currency,
     "-922337203685477.5808"},
    {"double_shortest", 0.1, ColumnType::Double, "0.1"},
    {"double_large", 1e300, ColumnType::Double, "1e+300"},
    {"single_shortest", static_cast<double>(0.1f), ColumnType::Single, "0.1"},
    {"date_epoch", 0.0, ColumnType::DateTime, "1899-12-30 00:00:00"},
    {"date_time", 45123.625, ColumnType::DateTime, "2023-07-16 15:00:00"},
    {"date_before_epoch_counts_forward", -1.25, ColumnType::DateTime, "1899-12-29 06:00:00"},
    {"date_rounds_to_next_day", 1.0 - 1e-9, ColumnType::DateTime, "1899-12-31 00:00:00"},
    {"date_leap_day", 36585.5, ColumnType::DateTime, "2000-02-29 12:00:00"},
    {"binary_hex", bytes({0x00, 0xAB, 0x0F}), ColumnType::Binary, "00AB0F"},
    {"ole_hex", bytes({0xFF}), ColumnType::OLE, "FF"},
    {"guid",
     bytes({0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB,
            0xCD, 0xEF}),
     ColumnType::GUID, "{12345678-9ABC-DEF0-0123-456789ABCDEF}"},
    {"numeric_scaled", jet::Numeric{true, {0, 0, 0, 12345}, 2}, ColumnType::Numeric, "-123.45"},
    {"numeric_below_one", jet::Numeric{false, {0, 0, 0, 5}, 3}, ColumnType::Numeric, "0.005"},
    {"numeric_keeps_scale_digits", jet::Numeric{false, {0, 0, 0, 1200}, 2}, ColumnType::Numeric,
     "12.00"},
    {"short_guid_as_hex", bytes({0x01, 0x02}), ColumnType::GUID, "0102"},
    {"numeric_128_bit", jet::Numeric{false, {0, 0, 1, 0}, 0}, ColumnType::Numeric, "4294967296"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DumpField, testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A text column and a Long column, every row through DumpWriter as dump writes a table.
std::string dumped(const std::vector<std::pair<jet::Value, jet::Value>>& rows,
                   varnelo::bank_tool::DumpFormat format) {
    jet::Table table(u"T", {{u"NAME\t\"1\"", ColumnType::Memo}, {u"N", ColumnType::Long}});
    for (const auto& [text, number] : rows) {
        table.append(0, text);
        table.append(1, number);
        table.endRow();
    }
    std::ostringstream out;
    varnelo::bank_tool::DumpWriter writer(out, format);
    writer.header(table.columns());
    for (std::size_t r = 0; r < table.rowCount(); ++r) writer.row(table, r);
    writer.finish();
    return out.str();
}

struct TextCase {
    const char* name;
    jet::Value text;
    std::string tsv;  // the field in TSV
    std::string csv;  // the field in CSV
};

const TextCase kTextCases[] = {
    {"null", jet::Value{}, "\\N", ""},
    {"empty", std::u16string(), "", "\"\""},
    {"escapes", std::u16string(u"a\\b\tc\nd\re"), "a\\\\b\\tc\\nd\\re", "\"a\\b\tc\nd\re\""},
    {"literal_backslash_n", std::u16string(u"\\N"), "\\\\N", "\"\\N\""},
    {"quotes_and_commas", std::u16string(u"say \"hi\", then"), "say \"hi\", then",
     "\"say \"\"hi\"\", then\""},
    {"ideographs", std::u16string(u"床前明月光"), "床前明月光", "\"床前明月光\""},
    {"non_bmp", std::u16string(u"\U0001F600"), "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    {"lone_surrogate", std::u16string(1, char16_t{0xD800}), "\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},
    {"escapes_at_both_ends_and_together", std::u16string(u"\t\"\"诗\r\n"), "\\t\"\"诗\\r\\n",
     "\"\t\"\"\"\"诗\r\n\""},
    {"escape_after_a_block_of_ideographs", std::u16string(u"床前明月光疑是地上霜\\举头"),
     "床前明月光疑是地上霜\\\\举头", "\"床前明月光疑是地上霜\\举头\""},
    {"ascii_with_an_escape_late", std::u16string(u"Li Bai, Jing Ye Si: \"chuang qian\"\t1"),
     "Li Bai, Jing Ye Si: \"chuang qian\"\\t1", "\"Li Bai, Jing Ye Si: \"\"chuang qian\"\"\t1\""},
    {"surrogates_beside_escapes", std::u16string(u"\\\U0001F600\"") + char16_t{0xD800} + u"\t",
     "\\\\\xF0\x9F\x98\x80\"\xEF\xBF\xBD\\t", "\"\\\xF0\x9F\x98\x80\"\"\xEF\xBF\xBD\t\""},
};

class DumpText : public testing::TestWithParam<TextCase> {};

TEST_P(DumpText, IsEscapedForEachFormat) {
    using varnelo::bank_tool::DumpFormat;
    const std::vector<std::pair<jet::Value, jet::Value>> rows = {
        {GetParam().text, std::int64_t{7}}};
    EXPECT_EQ(dumped(rows, DumpFormat::Tsv), "NAME\\t\"1\"\tN\n" + GetParam().tsv + "\t7\n");
    EXPECT_EQ(dumped(rows, DumpFormat::Csv),
              "\"NAME\t\"\"1\"\"\",\"N\"\r\n" + GetParam().csv + ",7\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpText, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts far larger than the writer's buffer, and escapes among them, come out whole, each in
// its place.
TEST(DumpWriter, TextsLongerThanItsBufferComeOutWhole) {
    using varnelo::bank_tool::DumpFormat;
    const std::u16string big(100 * 1024, u'诗');
    std::string bigUtf8;
    for (std::size_t i = 0; i < big.size(); ++i) bigUtf8 += "诗";
    const std::u16string halves = big.substr(0, 30000) + u"\"\t" + big.substr(0, 30000);
    const std::string halfUtf8 = bigUtf8.substr(0, 90000);
    const std::vector<std::pair<jet::Value, jet::Value>> rows = {
        {big, std::int64_t{1}}, {std::u16string(u"\t"), jet::Value{}}, {halves, std::int64_t{2}}};
    EXPECT_EQ(dumped(rows, DumpFormat::Tsv), "NAME\\t\"1\"\tN\n" + bigUtf8 + "\t1\n\\t\t\\N\n" +
                                                 halfUtf8 + "\"\\t" + halfUtf8 + "\t2\n");
    EXPECT_EQ(dumped(rows, DumpFormat::Csv), "\"NAME\t\"\"1\"\"\",\"N\"\r\n\"" + bigUtf8 +
                                                 "\",1\r\n\"\t\",\r\n\"" + halfUtf8 + "\"\"\t" +
                                                 halfUtf8 + "\",2\r\n");
}

}  // namespace
