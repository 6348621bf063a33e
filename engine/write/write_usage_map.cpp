#include "engine/write/write_usage_map.h"

#include <algorithm>
#include <cassert>

#include "engine/jet_format.h"
#include "system/byteorder/byte_order.h"

namespace jet {

namespace {

constexpr std::size_t kInlineBitmapBytes = kUsageMapRowSize - kUsageMapBitmap;
constexpr std::uint32_t kInlineReach = kInlineBitmapBytes * 8;
constexpr std::uint32_t kPagesPerBitmapPage = (kJet4.pageSize - kUsageBitmapPageHeader) * 8;
constexpr std::size_t kReferenceSlots = (kUsageMapRowSize - kUsageMapPages) / 4;
// The page file stops at the largest file, so a reference map of this size lists any page.
static_assert(kReferenceSlots * kPagesPerBitmapPage >= kMaxFileSize / kJet4.pageSize);

void setBit(std::uint8_t* bitmap, std::uint32_t index) {
    bitmap[index / 8] |= static_cast<std::uint8_t>(1u << (index % 8));
}

}  // namespace

std::vector<std::uint8_t> encodeUsageMap(PageFile& file, std::vector<std::uint32_t> pages) {
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    std::vector<std::uint8_t> row(kUsageMapRowSize, 0);
    if (pages.empty() || pages.back() - pages.front() < kInlineReach) {
        const std::uint32_t start = pages.empty() ? 0 : pages.front();
        row[0] = kUsageMapInline;
        byteorder::storeU32(&row[kUsageMapStartPage], start);
        for (const std::uint32_t page : pages) setBit(&row[kUsageMapBitmap], page - start);
        return row;
    }
    row[0] = kUsageMapReference;
    std::uint32_t bitmapPage = 0;
    std::size_t slot = kReferenceSlots;
    for (const std::uint32_t page : pages) {
        const std::size_t wanted = page / kPagesPerBitmapPage;
        assert(wanted < kReferenceSlots);
        if (wanted != slot) {
            slot = wanted;
            bitmapPage = file.allocate();
            auto bitmap = file.page(bitmapPage);
            startPage(bitmap.data(), kPageUsageBitmap);
            byteorder::storeU32(&row[kUsageMapPages + 4 * slot], bitmapPage);
        }
        setBit(&file.page(bitmapPage)[kUsageBitmapPageHeader], page % kPagesPerBitmapPage);
    }
    return row;
}

std::vector<std::uint8_t> encodeFreePageMap(std::uint32_t pageCount) {
    std::vector<std::uint8_t> row(kUsageMapRowSize, 0);
    row[0] = kUsageMapInline;
    byteorder::storeU32(&row[kUsageMapStartPage], 0);
    for (std::uint32_t page = pageCount; page < kInlineReach; ++page) {
        setBit(&row[kUsageMapBitmap], page);
    }
    return row;
}

}  // namespace jet
