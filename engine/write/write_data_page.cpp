#include "engine/write/write_data_page.h"

#include <algorithm>
#include <cassert>

#include "system/byteorder/byte_order.h"

namespace jet {

namespace {
constexpr std::size_t kMaxSlots = 255;  // Access never puts more rows on a page
}

void initDataPage(std::span<std::uint8_t, kJet4.pageSize> page, std::uint32_t owner) {
    std::fill(page.begin(), page.end(), 0);
    startPage(page.data(), kPageData);
    byteorder::storeU16(&page[kDataFreeSpace],
                        static_cast<std::uint16_t>(kJet4.pageSize - kJet4.dataSlots));
    byteorder::storeU32(&page[kDataOwner], owner);
    byteorder::storeU16(&page[kJet4.dataRowCount], 0);
}

std::optional<std::uint8_t> appendRow(std::span<std::uint8_t, kJet4.pageSize> page,
                                      std::span<const std::uint8_t> row) {
    const std::uint16_t count = byteorder::loadU16(&page[kJet4.dataRowCount]);
    const std::uint16_t freeSpace = byteorder::loadU16(&page[kDataFreeSpace]);
    if (count >= kMaxSlots || row.size() + kSlotSize > freeSpace) return std::nullopt;
    const std::size_t end =
        count == 0 ? kJet4.pageSize
                   : byteorder::loadU16(&page[kJet4.dataSlots + kSlotSize * (count - 1)]) &
                         kSlotOffsetMask;
    const std::size_t start = end - row.size();
    std::copy(row.begin(), row.end(), page.begin() + static_cast<std::ptrdiff_t>(start));
    byteorder::storeU16(&page[kJet4.dataSlots + kSlotSize * count],
                        static_cast<std::uint16_t>(start));
    byteorder::storeU16(&page[kJet4.dataRowCount], static_cast<std::uint16_t>(count + 1));
    byteorder::storeU16(&page[kDataFreeSpace],
                        static_cast<std::uint16_t>(freeSpace - row.size() - kSlotSize));
    return static_cast<std::uint8_t>(count);
}

PlacedRow RowPacker::add(std::span<const std::uint8_t> row) {
    assert(row.size() <= kMaxRowOnPage);
    if (!pages_.empty()) {
        auto page = file_.page(pages_.back());
        if (const auto number = appendRow(page, row)) {
            const std::size_t offset =
                byteorder::loadU16(&page[kJet4.dataSlots + kSlotSize * *number]) & kSlotOffsetMask;
            return {rowPointer(pages_.back(), *number), pages_.back(), offset};
        }
    }
    const std::uint32_t fresh = file_.allocate();
    pages_.push_back(fresh);
    auto page = file_.page(fresh);
    initDataPage(page, owner_);
    [[maybe_unused]] const auto number = appendRow(page, row);
    assert(number && *number == 0);
    return {rowPointer(fresh, 0), fresh, kJet4.pageSize - row.size()};
}

}  // namespace jet
