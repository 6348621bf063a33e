#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace quiz {

// Indexes 0 .. count-1 in bank order; empty for a count of 0 or less.
std::vector<std::int32_t> SequentialOrder(std::int32_t count);

// Indexes of the records whose ID is at least startId, in bank order; when none qualifies, the
// whole bank in bank order. idAt(i) gives the ID of record i. The filter looks at every record,
// so an ID below the start that stands after a qualifying one is still left out.
template <class IdAt>
std::vector<std::int32_t> FromIdOrder(std::int32_t count, std::int32_t startId, IdAt&& idAt) {
    std::vector<std::int32_t> order;
    for (std::int32_t i = 0; i < count; ++i) {
        if (idAt(i) >= startId) order.push_back(i);
    }
    if (order.empty()) order = SequentialOrder(count);
    return order;
}

// Fisher-Yates from the last entry towards the first: entry i is exchanged with a uniform draw
// from 0..i. Nothing is drawn for fewer than two entries.
template <class Generator>
void FisherYates(std::span<std::int32_t> order, Generator& generator) {
    for (std::size_t i = order.size(); i-- > 1;) {
        const std::size_t j = generator.draw(i);
        std::swap(order[i], order[j]);
    }
}

// Shuffles with a generator seeded afresh from the high-resolution clock mixed with the system's
// random device, so that two shuffles in the same millisecond still differ.
void ShuffleOrder(std::span<std::int32_t> order);

}  // namespace quiz
