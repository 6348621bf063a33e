#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/jet_format.h"
#include "engine/read/read_budget.h"
#include "engine/read/read_data_page.h"
#include "engine/read/read_page_source.h"
#include "system/byteorder/byte_order.h"

namespace jet::read {

// Reads Memo and OLE values: inline in the row, in one long-value row, or spread over a chain
// of long-value rows. Every value read is charged to the scan's budget: a damaged file can
// point many rows at the same large value.
class LongValueReader {
  public:
    LongValueReader(const PageSource& source, ReadBudget& budget);

    // The value's bytes. The span points into `row`, into a page this reader holds or into a
    // buffer of this reader, and stays valid until the next call. `row` is the row holding
    // `field`, for messages.
    std::span<const std::uint8_t> read(const RowRef& row, std::span<const std::uint8_t> field) {
        // A short memo is kept in its row, as most of a bank's are: taken here, in the row loop,
        // when it is sound; anything else (and any damage) takes the full way.
        if (field.size() >= kLongValueField) {
            const std::uint32_t header = byteorder::loadU32(field.data());
            const std::uint32_t length = header & kLongValueLengthMask;
            if ((header & kLongValueKindMask) == kLongValueInline &&
                kLongValueField + std::size_t{length} <= field.size()) {
                budget_.charge(length, row);
                return field.subspan(kLongValueField, length);
            }
        }
        return readStored(row, field);
    }

  private:
    std::span<const std::uint8_t> readStored(const RowRef& row,
                                             std::span<const std::uint8_t> field);
    std::span<const std::uint8_t> readChain(const RowRef& row, std::uint32_t pointer,
                                            std::uint32_t length);
    // The row a long-value pointer names. Long values of neighbouring rows mostly share a page,
    // so the last page is kept: the row stays valid until the next call.
    RowRef rowAt(std::uint32_t pointer, const char* role);

    const PageSource& source_;
    ReadBudget& budget_;
    std::optional<DataPage> page_;  // the page of the last long-value row
    std::vector<std::uint8_t> buffer_;
    std::unordered_set<std::uint32_t> visited_;
};

}  // namespace jet::read
