#include "engine/write/write_long_value.h"

#include <algorithm>
#include <cassert>

#include "system/byteorder/byte_order.h"

namespace jet {

namespace {
constexpr std::size_t kMaxSingleRow = kJet4MaxLongValueRow;
constexpr std::size_t kChainChunk = kMaxSingleRow - kLongValueChainLink;
}  // namespace

std::vector<std::uint8_t> inlineLongValue(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> field(kLongValueField + data.size(), 0);
    byteorder::storeU32(field.data(), static_cast<std::uint32_t>(data.size()) | kLongValueInline);
    std::copy(data.begin(), data.end(), field.begin() + kLongValueField);
    return field;
}

std::array<std::uint8_t, kLongValueField> LongValueWriter::store(
    std::span<const std::uint8_t> data) {
    assert(data.size() <= kMaxLongValue);
    std::array<std::uint8_t, kLongValueField> field{};
    const auto length = static_cast<std::uint32_t>(data.size());
    if (data.size() <= kMaxSingleRow) {
        byteorder::storeU32(field.data(), length | kLongValueOneRow);
        byteorder::storeU32(field.data() + kLongValuePointer, packer_.add(data).pointer);
        return field;
    }
    // Chain: each row starts with the pointer to the next one; the previous row's pointer is
    // patched once the next row has a place.
    byteorder::storeU32(field.data(), length);
    std::vector<std::uint8_t> row;
    row.reserve(kMaxSingleRow);
    PlacedRow previous{};
    for (std::size_t done = 0; done < data.size(); done += kChainChunk) {
        const std::size_t chunk = std::min(kChainChunk, data.size() - done);
        row.assign(kLongValueChainLink, 0);
        row.insert(row.end(), data.begin() + static_cast<std::ptrdiff_t>(done),
                   data.begin() + static_cast<std::ptrdiff_t>(done + chunk));
        const PlacedRow placed = packer_.add(row);
        if (done == 0) {
            byteorder::storeU32(field.data() + kLongValuePointer, placed.pointer);
        } else {
            byteorder::storeU32(&file_.page(previous.page)[previous.offset], placed.pointer);
        }
        previous = placed;
    }
    return field;
}

}  // namespace jet
