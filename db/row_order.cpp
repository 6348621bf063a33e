#include "db/row_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

#include "db/value_order.h"

namespace db {

namespace {

// Sort keys of an integer column (nulls first), or nothing when the column holds anything else.
// The bank's ID column is the common case; sorting plain keys is several times faster than
// comparing variants.
std::optional<std::vector<std::pair<std::int64_t, std::size_t>>> integerKeys(
    const jet::Table& table, std::size_t column) {
    std::vector<std::pair<std::int64_t, std::size_t>> keys;
    keys.reserve(table.rowCount());
    std::vector<std::size_t> nulls;
    for (std::size_t i = 0; i < table.rowCount(); ++i) {
        const jet::Value value = table.value(i, column);
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            keys.emplace_back(*integer, i);
        } else if (jet::isNull(value)) {
            nulls.push_back(i);
        } else {
            return std::nullopt;
        }
    }
    if (nulls.empty()) return keys;
    // Nulls sort before every integer; give them a slot below the smallest one.
    const std::int64_t smallest =
        keys.empty() ? 0 : std::min_element(keys.begin(), keys.end())->first;
    if (smallest == INT64_MIN) return std::nullopt;
    for (const std::size_t i : nulls) keys.emplace_back(smallest - 1, i);
    return keys;
}

// True when the column holds integers only, already in the asked order with ties in stored order:
// a bank stored by ID. Its order is then the stored one, found without building and sorting keys
// (which cost as much memory again as the order itself).
bool integersInOrder(const jet::Table& table, std::size_t column, bool descending) {
    InOrder order(descending);
    for (std::size_t i = 0; i < table.rowCount(); ++i) {
        const auto integer = table.storedInteger(i, column);  // what value() holds, unbuilt
        if (!integer || !order.next(*integer)) return false;
    }
    return true;
}

}  // namespace

std::vector<std::size_t> RowOrder::indexes() const {
    if (!rows_.empty()) return rows_;
    std::vector<std::size_t> all(count_);
    std::iota(all.begin(), all.end(), std::size_t{0});
    return all;
}

RowOrder sortedRowOrder(const jet::Table& table, std::size_t column, bool descending) {
    if (integersInOrder(table, column, descending)) return RowOrder::stored(table.rowCount());
    std::vector<std::size_t> order(table.rowCount());
    if (auto keys = integerKeys(table, column)) {
        // The row index breaks ties, which keeps them in stored order in both directions.
        if (descending) {
            std::sort(keys->begin(), keys->end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first > b.first : a.second < b.second;
            });
        } else {
            std::sort(keys->begin(), keys->end());
        }
        std::transform(keys->begin(), keys->end(), order.begin(),
                       [](const auto& key) { return key.second; });
        return RowOrder::listed(std::move(order));
    }
    // The table builds a value on every call; take each one once rather than per comparison.
    std::vector<jet::Value> values;
    values.reserve(table.rowCount());
    for (std::size_t i = 0; i < table.rowCount(); ++i) values.push_back(table.value(i, column));
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable in both directions, so that rows of equal value keep their stored order.
    if (descending) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return compareValues(values[a], values[b]) > 0;
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return compareValues(values[a], values[b]) < 0;
        });
    }
    return RowOrder::listed(std::move(order));
}

}  // namespace db
