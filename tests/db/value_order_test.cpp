/*
 * Checks the sign of db::compareValues for pairs of values, in both argument orders and against
 * the value itself. Only signs are tested, so the size of the result is left open.
 */
#include "db/value_order.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct Ordered {
    const char* what;
    jet::Value smaller;
    jet::Value larger;
};

void PrintTo(const Ordered& c, std::ostream* out) { *out << c.what; }

class ValueOrder : public testing::TestWithParam<Ordered> {};

TEST_P(ValueOrder, SmallerSortsFirst) {
    const Ordered& c = GetParam();
    EXPECT_LT(db::compareValues(c.smaller, c.larger), 0);
    EXPECT_GT(db::compareValues(c.larger, c.smaller), 0);
    EXPECT_EQ(db::compareValues(c.smaller, c.smaller), 0);
}

// Some pairs fail under a simpler rule. As text, 10 would precede 9; NaN answers false to both <
// and >, so it needs a place of its own. U+20000 starts with the surrogate D840, which is below
// E000, so text must be ordered by code point and not by UTF-16 unit.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueOrder,
    testing::Values(
        Ordered{"NullBeforeNumber", jet::Value{}, std::int64_t{INT64_MIN}},
        Ordered{"NullBeforeEmptyText", jet::Value{}, std::u16string()},
        Ordered{"Integers", std::int64_t{-5}, std::int64_t{3}},
        Ordered{"NumbersNotDigits", std::int64_t{9}, std::int64_t{10}},
        Ordered{"Doubles", -0.5, 0.25},
        Ordered{"NaNLast", std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::quiet_NaN()},
        Ordered{"TrueBeforeFalse", true, false},
        Ordered{"TextIgnoresAsciiCase", std::u16string(u"a1"), std::u16string(u"B")},
        Ordered{"TextPrefix", std::u16string(u"ab"), std::u16string(u"abc")},
        Ordered{"NonBmpAfterPrivateUse", std::u16string(u"\uE000"), std::u16string(u"\U00020000")},
        Ordered{"Bytes", std::vector<std::uint8_t>{1, 2}, std::vector<std::uint8_t>{1, 3}}),
    [](const testing::TestParamInfo<Ordered>& info) { return std::string(info.param.what); });

// Equal here means a result of 0, so a stable sort leaves such values in stored order.
TEST(ValueOrder, AsciiCaseAndNegativeZeroCompareEqual) {
    EXPECT_EQ(db::compareValues(std::u16string(u"Abc"), std::u16string(u"aBC")), 0);
    EXPECT_EQ(db::compareValues(-0.0, 0.0), 0);
}

}  // namespace
