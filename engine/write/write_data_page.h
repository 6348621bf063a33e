#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/jet_format.h"
#include "engine/write/write_page_file.h"

namespace jet {

inline constexpr std::size_t kMaxRowOnPage = maxRowOnPage(kJet4);

// Makes `page` an empty data page of `owner`.
void initDataPage(std::span<std::uint8_t, kJet4.pageSize> page, std::uint32_t owner);

// Appends a row below the rows already on the page. Returns its row number, or nothing when
// the page has no room (or no slot) left; the page is unchanged then.
std::optional<std::uint8_t> appendRow(std::span<std::uint8_t, kJet4.pageSize> page,
                                      std::span<const std::uint8_t> row);

// Where a row landed: its pointer, and where its bytes sit in the file for later patching.
struct PlacedRow {
    RowPointer pointer = 0;
    std::uint32_t page = 0;
    std::size_t offset = 0;  // of the row's first byte within its page
};

// Fills data pages of one owner with rows, opening a new page when the current one is full.
class RowPacker {
  public:
    RowPacker(PageFile& file, std::uint32_t owner) : file_(file), owner_(owner) {}

    // `row` must be at most kMaxRowOnPage bytes.
    PlacedRow add(std::span<const std::uint8_t> row);

    // The pages this packer opened, ascending.
    const std::vector<std::uint32_t>& pages() const { return pages_; }

  private:
    PageFile& file_;
    std::uint32_t owner_;
    std::vector<std::uint32_t> pages_;
};

}  // namespace jet
