#include "engine/read/read_long_value.h"

#include <algorithm>
#include <string>

#include "engine/read/read_errors.h"
#include "system/byteorder/byte_order.h"

namespace jet::read {

LongValueReader::LongValueReader(const PageSource& source, ReadBudget& budget)
    : source_(source), budget_(budget) {}

std::span<const std::uint8_t> LongValueReader::readStored(const RowRef& row,
                                                          std::span<const std::uint8_t> field) {
    if (field.size() < kLongValueField) throwDamagedRow(row.page, row.row, "长值字段太短");
    const std::uint32_t header = byteorder::loadU32(field.data());
    const std::uint32_t length = header & kLongValueLengthMask;
    const std::uint32_t pointer = byteorder::loadU32(field.data() + kLongValuePointer);
    if (length > source_.fileSize()) {
        throwDamagedRow(row.page, row.row,
                        "长值长度不合理（" + std::to_string(length) + " 字节，超过文件大小）");
    }
    budget_.charge(length, row);

    switch (header & kLongValueKindMask) {
        case kLongValueInline:
            if (kLongValueField + std::size_t{length} > field.size()) {
                throwDamagedRow(row.page, row.row, "行内长值超出了字段");
            }
            return field.subspan(kLongValueField, length);
        case kLongValueOneRow: {
            const RowRef data = rowAt(pointer, "长值");
            if (data.bytes.size() < length) {
                throwDamagedRow(data.page, data.row, "长值行比记录的长度短");
            }
            return data.bytes.first(length);
        }
        case kLongValueChain:
            return readChain(row, pointer, length);
        default:
            throwDamagedRow(row.page, row.row, "长值类型无效");
    }
}

RowRef LongValueReader::rowAt(std::uint32_t pointer, const char* role) {
    const std::uint32_t page = pointedPage(pointer, role);
    if (!page_ || page_->number() != page) {
        page_.reset();  // a damaged page must not leave the previous one looking current
        page_.emplace(source_, page);
    }
    return page_->row(pointerRow(pointer));
}

std::span<const std::uint8_t> LongValueReader::readChain(const RowRef& row, std::uint32_t pointer,
                                                         std::uint32_t length) {
    buffer_.clear();
    visited_.clear();
    // Collecting stops as soon as the value is complete, so a chain whose tail loops after the
    // last needed piece does no harm.
    while (buffer_.size() < length) {
        if (pointer == 0) {
            throwDamagedRow(row.page, row.row, "长值链在数据读完之前就结束了");
        }
        if (!visited_.insert(pointer).second) {
            throwDamagedRow(pointerPage(pointer), pointerRow(pointer), "长值链出现循环");
        }
        const RowRef link = rowAt(pointer, "长值链");
        if (link.bytes.size() < kLongValueChainLink) {
            throwDamagedRow(link.page, link.row, "长值链的行太短");
        }
        const auto chunk = link.bytes.subspan(kLongValueChainLink);
        const std::size_t take = std::min(chunk.size(), length - buffer_.size());
        buffer_.insert(buffer_.end(), chunk.begin(), chunk.begin() + take);
        pointer = byteorder::loadU32(link.bytes.data());
    }
    return buffer_;
}

}  // namespace jet::read
