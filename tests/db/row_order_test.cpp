/*
 * Checks db::sortedRowOrder against a reference order worked out by std::stable_sort over
 * db::compareValues. Rows start as plain vectors, tableOf loads them into a one-column table, and
 * the sorter's indexes are compared with those of expectedOrder in both directions. Because the
 * reference itself calls compareValues, these tests cover sorting and the order of ties, not the
 * comparison rule.
 */
#include "db/row_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "db/value_order.h"

namespace {

using Rows = std::vector<std::vector<jet::Value>>;

// The order the layer promises, computed the slow and obvious way.
std::vector<std::size_t> expectedOrder(const Rows& rows, bool descending) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Descending flips the comparison instead of reversing the result, so ties keep their stored
    // order both ways: keys 5, 5, 9 give 2, 0, 1, where a reversal would give 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int c = db::compareValues(rows[a][0], rows[b][0]);
        return descending ? c > 0 : c < 0;
    });
    return order;
}

// A one-column table holding `rows`.
jet::Table tableOf(const Rows& rows, jet::ColumnType type) {
    jet::Table table(u"T", {{u"K", type}});
    for (const auto& row : rows) {
        table.append(0, row[0]);
        table.endRow();
    }
    return table;
}

// Few distinct values, so that ties and nulls are common.
Rows randomRows(std::mt19937& random, bool texts) {
    Rows rows;
    std::uniform_int_distribution<int> pick(-1, 6);
    for (int i = 0; i < 300; ++i) {
        const int n = pick(random);
        if (n < 0) {
            rows.push_back({jet::Value{}});
        } else if (texts) {
            // Even n gives lower case and odd n upper case: a, B, c, D, e, F, g. Raw code units
            // would put B before a, so a case-sensitive sort does not pass.
            rows.push_back({std::u16string(1, n % 2 ? u'A' + n : u'a' + n)});
        } else {
            rows.push_back({std::int64_t{n - 3}});
        }
    }
    return rows;
}

TEST(RowOrder, MatchesAStableSortByTypedValue) {
    std::mt19937 random(2052);
    for (int round = 0; round < 20; ++round) {
        const bool texts = round % 2 == 1;
        const Rows rows = randomRows(random, texts);
        const jet::Table table =
            tableOf(rows, texts ? jet::ColumnType::Text : jet::ColumnType::Long);
        for (const bool descending : {false, true}) {
            EXPECT_EQ(db::sortedRowOrder(table, 0, descending).indexes(),
                      expectedOrder(rows, descending))
                << "round " << round << (descending ? " DESC" : " ASC");
        }
    }
}

TEST(RowOrder, ExtremeIntegersAndNulls) {
    const Rows rows = {
        {std::int64_t{INT64_MIN}}, {jet::Value{}}, {jet::Value{}}, {std::int64_t{INT64_MAX}}};
    const jet::Table table = tableOf(rows, jet::ColumnType::Long);
    // Nulls sort before even INT64_MIN, so the order is 1, 2, 0, 3 here and 3, 0, 1, 2 descending;
    // the two nulls stay in stored order in both.
    EXPECT_EQ(db::sortedRowOrder(table, 0, false).indexes(), expectedOrder(rows, false));
    EXPECT_EQ(db::sortedRowOrder(table, 0, true).indexes(), expectedOrder(rows, true));
}

TEST(RowOrder, RowsAlreadyInOrderOrInReverse) {
    // Stored ascending with ties, then reversed: each is sorted one way and reversed the other.
    Rows ascending;
    for (std::int64_t key : {-2, 0, 0, 5, 5, 5, 9}) ascending.push_back({key});
    // The keys become 9, 5, 5, 5, 0, 0, -2. Ascending, they must give 6, 4, 5, 1, 2, 3, 0; reading
    // the rows backwards would swap the ties.
    Rows descending(ascending.rbegin(), ascending.rend());
    Rows withNulls = ascending;
    withNulls.push_back({jet::Value{}});
    for (const Rows* rows : {&ascending, &descending, &withNulls}) {
        const jet::Table table = tableOf(*rows, jet::ColumnType::Long);
        EXPECT_EQ(db::sortedRowOrder(table, 0, false).indexes(), expectedOrder(*rows, false));
        EXPECT_EQ(db::sortedRowOrder(table, 0, true).indexes(), expectedOrder(*rows, true));
    }
}

}  // namespace
