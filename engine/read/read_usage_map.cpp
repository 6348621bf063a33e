#include "engine/read/read_usage_map.h"

#include <string>

#include "engine/read/read_data_page.h"
#include "engine/read/read_errors.h"
#include "system/byteorder/byte_order.h"

namespace jet::read {

namespace {

class PageCollector {
  public:
    PageCollector(const PageSource& source, const RowRef& map)
        : source_(source), map_(map), seen_(source.pageCount(), false) {}

    void addBitmap(std::uint64_t firstPage, std::span<const std::uint8_t> bitmap) {
        for (std::size_t byte = 0; byte < bitmap.size(); ++byte) {
            const std::uint8_t bits = bitmap[byte];
            if (bits == 0) continue;
            for (int bit = 0; bit < 8; ++bit) {
                if (bits & (1u << bit)) add(firstPage + byte * 8 + bit);
            }
        }
    }

    std::vector<std::uint32_t> take() { return std::move(pages_); }

  private:
    void add(std::uint64_t page) {
        if (page == 0 || page >= source_.pageCount()) {
            throwDamagedRow(map_.page, map_.row,
                            "用法表列出了不存在的第 " + std::to_string(page) + " 页（文件只有 " +
                                std::to_string(source_.pageCount()) + " 页，可能被截断）");
        }
        if (seen_[page]) return;
        seen_[page] = true;
        pages_.push_back(static_cast<std::uint32_t>(page));
    }

    const PageSource& source_;
    const RowRef& map_;
    std::vector<bool> seen_;
    std::vector<std::uint32_t> pages_;
};

}  // namespace

std::vector<std::uint32_t> readUsageMap(const PageSource& source, std::uint32_t pointer) {
    const RowRef map = rowAtPointer(source, pointer, "用法表");
    const auto bytes = map.bytes;
    if (bytes.empty()) throwDamagedRow(map.page, map.row, "用法表是空的");

    PageCollector pages(source, map);
    if (bytes[0] == kUsageMapInline) {
        if (bytes.size() < kUsageMapBitmap) throwDamagedRow(map.page, map.row, "用法表太短");
        pages.addBitmap(byteorder::loadU32(bytes.data() + kUsageMapStartPage),
                        bytes.subspan(kUsageMapBitmap));
    } else if (bytes[0] == kUsageMapReference) {
        for (std::size_t k = 0; kUsageMapPages + 4 * k + 4 <= bytes.size(); ++k) {
            const std::uint32_t bitmapPage =
                byteorder::loadU32(bytes.data() + kUsageMapPages + 4 * k);
            if (bitmapPage == 0) continue;
            const PageRef ref = source.page(bitmapPage, kPageUsageBitmap, "用法位图页");
            const auto bitmap = ref.bytes();
            const auto bits = bitmap.subspan(kUsageBitmapPageHeader);
            pages.addBitmap(k * bits.size() * 8, bits);
        }
    } else {
        throwDamagedRow(map.page, map.row, "用法表类型未知（" + std::to_string(bytes[0]) + "）");
    }
    return pages.take();
}

}  // namespace jet::read
