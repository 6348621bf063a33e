#include "quiz/question_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

namespace {

using Order = std::vector<std::int32_t>;

TEST(SequentialOrder, IsBankOrder) {
    EXPECT_EQ(quiz::SequentialOrder(0), Order{});
    EXPECT_EQ(quiz::SequentialOrder(-3), Order{});
    EXPECT_EQ(quiz::SequentialOrder(1), (Order{0}));
    EXPECT_EQ(quiz::SequentialOrder(5), (Order{0, 1, 2, 3, 4}));
}

struct FromIdCase {
    const char* name;
    std::vector<std::int32_t> ids;
    std::int32_t startId;
    Order expected;
};

class FromIdOrderTest : public testing::TestWithParam<FromIdCase> {};

TEST_P(FromIdOrderTest, KeepsEveryRecordFromTheStartIdInBankOrder) {
    const FromIdCase& c = GetParam();
    const Order order = quiz::FromIdOrder(static_cast<std::int32_t>(c.ids.size()), c.startId,
                                          [&](std::int32_t i) { return c.ids[i]; });
    EXPECT_EQ(order, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromIdOrderTest,
    testing::Values(
        FromIdCase{"EmptyBank", {}, 1, {}},
        FromIdCase{"OneToTenFromFour", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {3, 4, 5, 6, 7, 8, 9}},
        FromIdCase{"GapsFromSix", {5, 7, 9}, 6, {1, 2}},
        FromIdCase{"StartEqualsFirstId", {5, 7, 9}, 5, {0, 1, 2}},
        FromIdCase{"StartAboveEveryIdFallsBackToWholeBank", {1, 2, 3}, 99, {0, 1, 2}},
        // The filter looks at every record, not at everything after the first match.
        FromIdCase{"UnsortedIdsAreFilteredOneByOne", {10, 2, 8, 3}, 5, {0, 2}},
        FromIdCase{"NegativeIdNeverSelected", {-4, 6, 7}, 1, {1, 2}},
        FromIdCase{"NegativeIdInFallback", {-4, -2}, 1, {0, 1}},
        // A null ID became its row position (3 here) and is compared as such.
        FromIdCase{"ReplacedIdComparedByPosition", {10, 20, 3}, 3, {0, 1, 2}},
        FromIdCase{"StartAtIntMax", {1, 2147483647}, 2147483647, {1}}),
    [](const testing::TestParamInfo<FromIdCase>& info) { return info.param.name; });

// Records every bound asked for and answers with a fixed pick.
class ScriptedGenerator {
  public:
    explicit ScriptedGenerator(bool pickZero) : pickZero_(pickZero) {}
    std::size_t draw(std::size_t maxInclusive) {
        bounds.push_back(maxInclusive);
        return pickZero_ ? 0 : maxInclusive;
    }
    std::vector<std::size_t> bounds;

  private:
    bool pickZero_;
};

TEST(FisherYates, DrawsFromTheLastEntryDownToTheSecond) {
    Order order{0, 1, 2, 3, 4};
    ScriptedGenerator generator(/*pickZero=*/true);
    quiz::FisherYates(order, generator);
    EXPECT_EQ(generator.bounds, (std::vector<std::size_t>{4, 3, 2, 1}));
    // Exchanging entry i with entry 0 for i = 4, 3, 2, 1 rotates the order by one.
    EXPECT_EQ(order, (Order{1, 2, 3, 4, 0}));
}

TEST(FisherYates, DrawingTheEntryItselfLeavesTheOrder) {
    Order order{0, 1, 2, 3};
    ScriptedGenerator generator(/*pickZero=*/false);
    quiz::FisherYates(order, generator);
    EXPECT_EQ(order, (Order{0, 1, 2, 3}));
}

TEST(FisherYates, DrawsNothingForFewerThanTwoEntries) {
    for (Order order : {Order{}, Order{0}}) {
        const Order before = order;
        ScriptedGenerator generator(true);
        quiz::FisherYates(order, generator);
        EXPECT_TRUE(generator.bounds.empty());
        EXPECT_EQ(order, before);
    }
}

TEST(ShuffleOrder, GivesAPermutation) {
    for (std::int32_t n : {0, 1, 2, 3, 17, 1000}) {
        Order order = quiz::SequentialOrder(n);
        quiz::ShuffleOrder(order);
        Order sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, quiz::SequentialOrder(n)) << n;
    }
}

TEST(ShuffleOrder, ShufflesInQuickSuccessionDiffer) {
    // Re-seeded on every call from the clock and the random device: back-to-back shuffles of 20
    // entries are equal with probability 1/20!.
    Order first = quiz::SequentialOrder(20);
    Order second = first;
    quiz::ShuffleOrder(first);
    quiz::ShuffleOrder(second);
    EXPECT_NE(first, second);
}

TEST(ShuffleOrder, EveryPermutationOfFourIsAboutEquallyLikely) {
    constexpr int kRuns = 24000;
    std::map<Order, int> seen;
    for (int run = 0; run < kRuns; ++run) {
        Order order{0, 1, 2, 3};
        quiz::ShuffleOrder(order);
        ++seen[order];
    }
    ASSERT_EQ(seen.size(), 24u);
    double chiSquare = 0;
    const double expected = kRuns / 24.0;
    for (const auto& [order, count] : seen) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // 23 degrees of freedom: a fair shuffle exceeds 80 with probability below 1e-7, while a
    // biased one (such as swapping with a draw over the whole range) lands in the hundreds.
    EXPECT_LT(chiSquare, 80.0);
}

}  // namespace
