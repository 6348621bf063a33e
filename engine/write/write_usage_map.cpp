#include "engine/write/write_usage_map.h"

#include <algorithm>

#include "engine/byte_order.h"
#include "engine/jet_error.h"
#include "engine/jet_format.h"

namespace jet {

namespace {

constexpr std::size_t kInlineBitmapBytes = kUsageMapRowSize - 5;
constexpr std::uint32_t kInlineReach = kInlineBitmapBytes * 8;
constexpr std::uint32_t kPagesPerBitmapPage = (kJet4.pageSize - kUsageBitmapPageHeader) * 8;
constexpr std::size_t kReferenceSlots = (kUsageMapRowSize - 1) / 4;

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
        storeU32(&row[1], start);
        for (const std::uint32_t page : pages) setBit(&row[5], page - start);
        return row;
    }
    row[0] = kUsageMapReference;
    std::uint32_t bitmapPage = 0;
    std::size_t slot = kReferenceSlots;
    for (const std::uint32_t page : pages) {
        const std::size_t wanted = page / kPagesPerBitmapPage;
        // 17 bitmap pages reach beyond 2 GB, the most a file can hold.
        if (wanted >= kReferenceSlots) throw Error("数据太多：Jet 4.0 数据库不能超过 2 GB。");
        if (wanted != slot) {
            slot = wanted;
            bitmapPage = file.allocate();
            auto bitmap = file.page(bitmapPage);
            bitmap[0] = kPageUsageBitmap;
            bitmap[1] = 0x01;
            storeU32(&row[1 + 4 * slot], bitmapPage);
        }
        setBit(&file.page(bitmapPage)[kUsageBitmapPageHeader], page % kPagesPerBitmapPage);
    }
    return row;
}

std::vector<std::uint8_t> encodeFreePageMap(std::uint32_t pageCount) {
    std::vector<std::uint8_t> row(kUsageMapRowSize, 0);
    row[0] = kUsageMapInline;
    storeU32(&row[1], 0);
    for (std::uint32_t page = pageCount; page < kInlineReach; ++page) setBit(&row[5], page);
    return row;
}

}  // namespace jet
