// How dump writes each kind of value (banks made by create hold only Long and Memo; other
// files hold every type).

#include "tools/varnelo-bank/dump_format.h"

#include <gtest/gtest.h>

#include <limits>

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
    {"null", jet::Value{}, ColumnType::Memo, "\\N"},
    {"empty_text", std::u16string(), ColumnType::Text, ""},
    {"escapes", std::u16string(u"a\\b\tc\nd\re"), ColumnType::Memo, "a\\\\b\\tc\\nd\\re"},
    {"literal_backslash_n", std::u16string(u"\\N"), ColumnType::Text, "\\\\N"},
    {"non_bmp", std::u16string(u"\U0001F600"), ColumnType::Text, "\xF0\x9F\x98\x80"},
    {"long_min", std::int64_t{std::numeric_limits<std::int32_t>::min()}, ColumnType::Long,
     "-2147483648"},
    {"byte", std::int64_t{255}, ColumnType::Byte, "255"},
    {"boolean_true", true, ColumnType::Boolean, "1"},
    {"boolean_false", false, ColumnType::Boolean, "0"},
    {"currency", std::int64_t{-12345678}, ColumnType::Currency, "-1234.5678"},
    {"currency_small", std::int64_t{5}, ColumnType::Currency, "0.0005"},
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
    {"numeric_128_bit", jet::Numeric{false, {0, 0, 1, 0}, 0}, ColumnType::Numeric, "4294967296"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DumpField, testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
