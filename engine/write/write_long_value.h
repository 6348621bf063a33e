#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/jet_writer.h"
#include "engine/write/write_data_page.h"
#include "engine/write/write_page_file.h"

namespace jet {

// Access keeps values up to this size inside the row when the row has room.
inline constexpr std::size_t kMaxInlineLongValue = 64;

// Builds the in-row field of a long value kept inside the row.
std::vector<std::uint8_t> inlineLongValue(std::span<const std::uint8_t> data);

// Stores the long values of one column on that column's own long-value pages: a value that
// fits one row as a single row, a longer one as a chain of rows.
class LongValueWriter {
  public:
    explicit LongValueWriter(PageFile& file) : file_(file), packer_(file, kLongValuePageOwner) {}

    // Stores `data` (at most kMaxLongValue bytes) and returns the field that refers to it.
    std::array<std::uint8_t, kLongValueField> store(std::span<const std::uint8_t> data);

    const std::vector<std::uint32_t>& pages() const { return packer_.pages(); }

  private:
    PageFile& file_;
    RowPacker packer_;
};

}  // namespace jet
