#include "engine/read/read_table_scan.h"

#include <algorithm>

#include "engine/read/read_errors.h"
#include "engine/read/read_usage_map.h"
#include "system/byteorder/byte_order.h"

namespace jet::read {

namespace {

// A moved row may in principle be moved again; real files never chain further than once.
constexpr int kMaxOverflowHops = 8;

}  // namespace

TableScan::TableScan(const PageSource& source, const TableDef& table)
    : source_(source), table_(table), pages_(readUsageMap(source, table.ownedPagesMap)) {}

bool TableScan::next(RowRef& row) {
    for (;;) {
        if (current_ && nextSlot_ < current_->rowCount()) {
            const std::uint32_t k = nextSlot_++;
            const std::uint16_t slot = current_->slot(k);
            if (slot & kSlotDeleted) continue;
            if (slot & kSlotOverflow) {
                row = followOverflow(current_->row(k));
                return true;
            }
            row.page = current_->number();
            row.row = k;
            row.bytes = current_->rowBytes(k);
            if (!row.keep.empty()) row.keep = {};  // a moved row's page from an earlier call
            return true;
        }
        current_.reset();
        if (nextPage_ == pages_.size()) return false;
        const std::uint32_t page = pages_[nextPage_++];
        // The map of a sound table lists only its own data pages; anything else is skipped
        // rather than read as rows of this table.
        if (source_.pageIfType(page, kPageData, "数据页").empty()) continue;
        DataPage data(source_, page);
        if (data.owner() != table_.page) continue;
        current_.emplace(data);
        nextSlot_ = 0;
    }
}

RowRef TableScan::followOverflow(RowRef row) const {
    for (int hop = 0; hop < kMaxOverflowHops; ++hop) {
        if (row.bytes.size() < 4) throwDamagedRow(row.page, row.row, "溢出行的指针太短");
        const std::uint32_t pointer = byteorder::loadU32(row.bytes.data());
        const std::uint32_t page = pointerPage(pointer);
        if (page == 0) throwDamagedRow(row.page, row.row, "溢出行指向了第 0 页（文件头）");
        const DataPage target(source_, page);
        const std::uint32_t k = pointerRow(pointer);
        RowRef moved = target.keptRow(k);
        // The target carries the deleted flag so that a scan sees it only once; ignore it.
        if (!(target.slot(k) & kSlotOverflow)) return moved;
        row = moved;
    }
    throwDamagedRow(row.page, row.row, "溢出行指针出现循环");
}

}  // namespace jet::read
