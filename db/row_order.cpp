#include "db/row_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

#include "db/value_order.h"

namespace db {

namespace {

const jet::Value& cell(const std::vector<jet::Value>& row, std::size_t column) {
    static const jet::Value kNull;
    return column < row.size() ? row[column] : kNull;
}

// Sort keys of an integer column (nulls first), or nothing when the column holds anything else.
// The bank's ID column is the common case; sorting plain keys is several times faster than
// comparing variants.
std::optional<std::vector<std::pair<std::int64_t, std::size_t>>> integerKeys(
    const std::vector<std::vector<jet::Value>>& rows, std::size_t column) {
    std::vector<std::pair<std::int64_t, std::size_t>> keys;
    keys.reserve(rows.size());
    std::vector<std::size_t> nulls;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const jet::Value& value = cell(rows[i], column);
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

}  // namespace

std::vector<std::size_t> sortedRowOrder(const std::vector<std::vector<jet::Value>>& rows,
                                        std::size_t column, bool descending) {
    std::vector<std::size_t> order(rows.size());
    if (auto keys = integerKeys(rows, column)) {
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
        return order;
    }
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable in both directions, so that rows of equal value keep their stored order.
    if (descending) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return compareValues(cell(rows[a], column), cell(rows[b], column)) > 0;
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return compareValues(cell(rows[a], column), cell(rows[b], column)) < 0;
        });
    }
    return order;
}

}  // namespace db
