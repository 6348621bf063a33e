#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/jet_layout.h"

namespace jet {

// A page/row pointer as stored in the file: page number in the upper 24 bits, row below.
using RowPointer = std::uint32_t;

inline RowPointer makeRowPointer(std::uint32_t page, std::uint8_t row) { return (page << 8) | row; }

// The file being written, page by page, held in memory until it is complete. Pages are handed
// out in file order, zero-filled.
class PageFile {
  public:
    // Appends a page and returns its number. Throws jet::Error when the file would outgrow
    // the 2 GB a Jet 4.0 database can hold.
    std::uint32_t allocate();

    std::uint32_t pageCount() const {
        return static_cast<std::uint32_t>(bytes_.size() / layout::kPageSize);
    }

    // Valid until the next allocate().
    std::span<std::uint8_t, layout::kPageSize> page(std::uint32_t number) {
        return std::span<std::uint8_t, layout::kPageSize>(
            bytes_.data() + static_cast<std::size_t>(number) * layout::kPageSize,
            layout::kPageSize);
    }

    std::vector<std::uint8_t> release() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace jet
