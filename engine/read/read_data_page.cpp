#include "engine/read/read_data_page.h"

#include <string>

#include "engine/read/read_errors.h"
#include "system/byteorder/byte_order.h"

namespace jet::read {

DataPage::DataPage(const PageSource& source, std::uint32_t page)
    : page_(source.page(page, kPageData, "数据页")),
      bytes_(page_.bytes()),
      slots_(source.format().dataSlots),
      number_(page) {
    rowCount_ = byteorder::loadU16(bytes_.data() + source.format().dataRowCount);
    if (slots_ + kSlotSize * rowCount_ > bytes_.size()) {
        throwDamagedPage(page, "的行数不合理（" + std::to_string(rowCount_) + "）");
    }
}

std::uint32_t DataPage::owner() const { return byteorder::loadU32(bytes_.data() + kDataOwner); }

std::uint16_t DataPage::slot(std::uint32_t row) const {
    return byteorder::loadU16(bytes_.data() + slots_ + kSlotSize * row);
}

std::span<const std::uint8_t> DataPage::rowBytes(std::uint32_t row) const {
    if (row >= rowCount_) throwNoSuchRow(number_, row, rowCount_);
    // Rows are packed downwards from the end of the page: a row ends where the previous slot's
    // row starts, whatever that slot's flags.
    const std::size_t start = slot(row) & kSlotOffsetMask;
    const std::size_t end = row == 0 ? bytes_.size() : (slot(row - 1) & kSlotOffsetMask);
    if (start < slots_ + kSlotSize * rowCount_ || start > end || end > bytes_.size()) {
        throwDamagedRow(number_, row, "行的位置越界");
    }
    return bytes_.subspan(start, end - start);
}

RowRef DataPage::row(std::uint32_t row) const { return {number_, row, rowBytes(row), {}}; }

RowRef DataPage::keptRow(std::uint32_t row) const {
    RowRef ref = this->row(row);
    ref.keep = page_;
    return ref;
}

std::uint32_t pointedPage(std::uint32_t pointer, const char* role) {
    const std::uint32_t page = pointerPage(pointer);
    if (page == 0) throwDamaged(std::string(role) + "的指针指向了第 0 页（文件头）");
    return page;
}

RowRef rowAtPointer(const PageSource& source, std::uint32_t pointer, const char* role) {
    return DataPage(source, pointedPage(pointer, role)).keptRow(pointerRow(pointer));
}

}  // namespace jet::read
