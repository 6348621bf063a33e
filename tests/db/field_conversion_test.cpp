/*
 * Checks how db::Field turns one stored value into an integer or a text, the two forms the table
 * expects for each column type. Each row of the table pairs a column type and a raw value with
 * both expected results, and one parameterized test wraps them in a Field and asks for each form.
 * A missing expectation means that the call must raise db::Error, so refusals are tested as
 * strictly as results. Two single tests add what the table cannot show: null against empty text,
 * and the column's name in the error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db_error.h"
#include "db/db_field.h"

namespace {

using jet::ColumnType;

// Fills the outer two of the four 32-bit words, most significant first, and leaves the middle ones
// at their default. The scale counts decimal places, so low 12500 with scale 3 is 12.500, which
// reads as 12.5, and high 1 with low 0 is 2 to the power 96.
jet::Numeric numeric(bool negative, std::uint32_t low, std::uint8_t scale, std::uint32_t high = 0) {
    jet::Numeric n;
    n.negative = negative;
    n.words[0] = high;
    n.words[3] = low;
    n.scale = scale;
    return n;
}

// The first three groups are stored low byte first and the last eight bytes in reading order: 78
// 56 34 12 reads as 12345678, while 9A BC stays 9ABC.
std::vector<std::uint8_t> guidBytes() {
    return {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56,
            0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x23, 0x45, 0x67};
}

struct Conversion {
    // Serves as the test's name too, so it must be unique in the table and hold just letters,
    // digits and underscores, as GoogleTest demands.
    const char* what;
    ColumnType type;
    jet::Value value;
    std::optional<std::int32_t> integer;  // nullopt: asInteger raises
    std::optional<std::u16string> text;   // nullopt: asText raises
};

// GoogleTest finds this by argument type and prints the short name instead of the struct's raw
// bytes when a case fails.
void PrintTo(const Conversion& c, std::ostream* out) { *out << c.what; }

class FieldConversion : public testing::TestWithParam<Conversion> {};

TEST_P(FieldConversion, AsIntegerAndAsText) {
    const Conversion& c = GetParam();
    const jet::ColumnInfo column{u"F", c.type};
    // The field takes the column by address, so the column is a named local that outlives it.
    const db::Field field(&column, c.value);
    if (c.integer) {
        EXPECT_EQ(field.asInteger(), *c.integer);
    } else {
        EXPECT_THROW(field.asInteger(), db::Error);
    }
    // Checked apart from the integer, because many values have a text but no integer: 2.5 raises
    // above and gives "2.5" here.
    if (c.text) {
        EXPECT_EQ(field.asText(), *c.text);
    } else {
        EXPECT_THROW(field.asText(), db::Error);
    }
}

std::string caseName(const testing::TestParamInfo<Conversion>& info) { return info.param.what; }

// Currency counts ten-thousandths: -120000 is -12, while 123450 is 12.345 and has no integer.
// Dates count days from 1899-12-30 with the fraction always running forward, so -1.25 is one day
// back plus a quarter day, 1899-12-29 06:00. Text converts to an integer after outer blanks and
// tabs are dropped, with an optional sign and ASCII digits; a newline, an inner blank or a
// fraction, even "3.0", is refused. Limits are tried on both sides: 2147483647 passes, 2147483648
// raises.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldConversion,
    testing::Values(
        Conversion{"Null", ColumnType::Long, jet::Value{}, std::nullopt, u""},
        Conversion{"Long", ColumnType::Long, std::int64_t{-2147483648}, INT32_MIN, u"-2147483648"},
        Conversion{"Byte", ColumnType::Byte, std::int64_t{255}, 255, u"255"},
        Conversion{"Integer", ColumnType::Integer, std::int64_t{-7}, -7, u"-7"},
        Conversion{"CurrencyWhole", ColumnType::Currency, std::int64_t{-120000}, -12, u"-12"},
        Conversion{"CurrencyFraction", ColumnType::Currency, std::int64_t{123450}, std::nullopt,
                   u"12.345"},
        Conversion{"CurrencyTooBig", ColumnType::Currency, std::int64_t{30000000000000},
                   std::nullopt, u"3000000000"},
        Conversion{"DoubleWhole", ColumnType::Double, 42.0, 42, u"42"},
        Conversion{"DoubleFraction", ColumnType::Double, 2.5, std::nullopt, u"2.5"},
        Conversion{"DoubleTooBig", ColumnType::Double, 2147483648.0, std::nullopt, u"2147483648"},
        Conversion{"DoubleHuge", ColumnType::Double, 1e21, std::nullopt, u"1000000000000000000000"},
        Conversion{"DoubleSmall", ColumnType::Double, 0.0001, std::nullopt, u"0.0001"},
        Conversion{"DoubleNaN", ColumnType::Double, std::numeric_limits<double>::quiet_NaN(),
                   std::nullopt, u"NaN"},
        Conversion{"Single", ColumnType::Single, double(0.1f), std::nullopt, u"0.1"},
        Conversion{"BooleanTrue", ColumnType::Boolean, true, std::nullopt, u"True"},
        Conversion{"BooleanFalse", ColumnType::Boolean, false, std::nullopt, u"False"},
        Conversion{"DateTime", ColumnType::DateTime, 45000.75, std::nullopt,
                   u"2023-03-15 18:00:00"},
        Conversion{"DateTimeBefore1899", ColumnType::DateTime, -1.25, std::nullopt,
                   u"1899-12-29 06:00:00"},
        Conversion{"DateTimeOutOfRange", ColumnType::DateTime, 1e12, std::nullopt, std::nullopt},
        Conversion{"Numeric", ColumnType::Numeric, numeric(true, 12500, 3), std::nullopt, u"-12.5"},
        Conversion{"NumericWhole", ColumnType::Numeric, numeric(false, 4200, 2), 42, u"42"},
        Conversion{"NumericNegativeZero", ColumnType::Numeric, numeric(true, 0, 2), 0, u"0"},
        Conversion{"NumericBig", ColumnType::Numeric, numeric(false, 0, 0, 1), std::nullopt,
                   u"79228162514264337593543950336"},
        Conversion{"Guid", ColumnType::GUID, guidBytes(), std::nullopt,
                   u"{12345678-1234-5678-9ABC-DEF001234567}"},
        Conversion{"Binary", ColumnType::Binary, std::vector<std::uint8_t>{1, 2}, std::nullopt,
                   std::nullopt},
        Conversion{"EmptyText", ColumnType::Text, std::u16string(), std::nullopt, u""},
        Conversion{"Text", ColumnType::Text, std::u16string(u"  -17\t"), -17, u"  -17\t"},
        Conversion{"TextPlus", ColumnType::Memo, std::u16string(u"+0042"), 42, u"+0042"},
        Conversion{"TextMax", ColumnType::Text, std::u16string(u"2147483647"), INT32_MAX,
                   u"2147483647"},
        Conversion{"TextMin", ColumnType::Text, std::u16string(u"-2147483648"), INT32_MIN,
                   u"-2147483648"},
        Conversion{"TextOverflow", ColumnType::Text, std::u16string(u"2147483648"), std::nullopt,
                   u"2147483648"},
        Conversion{"TextLongOverflow", ColumnType::Text, std::u16string(u"99999999999999999999999"),
                   std::nullopt, u"99999999999999999999999"},
        Conversion{"TextWord", ColumnType::Text, std::u16string(u"abc"), std::nullopt, u"abc"},
        Conversion{"TextSignOnly", ColumnType::Text, std::u16string(u" - "), std::nullopt, u" - "},
        Conversion{"TextBlankInside", ColumnType::Text, std::u16string(u"1 2"), std::nullopt,
                   u"1 2"},
        Conversion{"TextFraction", ColumnType::Text, std::u16string(u"3.0"), std::nullopt, u"3.0"},
        Conversion{"TextHex", ColumnType::Text, std::u16string(u"0x10"), std::nullopt, u"0x10"},
        Conversion{"TextFullWidthDigits", ColumnType::Text, std::u16string(u"１２"), std::nullopt,
                   u"１２"},
        Conversion{"TextNewline", ColumnType::Text, std::u16string(u"12\n"), std::nullopt, u"12\n"},
        Conversion{"TextNonBmp", ColumnType::Memo, std::u16string(u"\U00020000\xFEFF"),
                   std::nullopt, u"\U00020000\xFEFF"}),
    caseName);

// Both values read as an empty text through asText(), so isNull() is what tells them apart.
TEST(Field, NullIsToldApartFromEmptyText) {
    const jet::ColumnInfo column{u"QUESTION", ColumnType::Memo};
    const jet::Value null;
    const jet::Value empty = std::u16string();
    EXPECT_TRUE(db::Field(&column, null).isNull());
    EXPECT_FALSE(db::Field(&column, empty).isNull());
}

TEST(Field, ConversionErrorNamesTheColumn) {
    const jet::ColumnInfo column{u"编号", ColumnType::Text};
    // A text without digits forces the conversion to fail, and the non-ASCII column name must
    // arrive in the message as UTF-8.
    const jet::Value value = std::u16string(u"x");
    try {
        db::Field(&column, value).asInteger();
        FAIL();
    } catch (const db::Error& error) {
        EXPECT_NE(std::string(error.what()).find("“编号”"), std::string::npos) << error.what();
    }
}

}  // namespace
