#pragma once

#include <cstdint>
#include <span>

#include "engine/read/read_page_source.h"

namespace jet::read {

// One row of a data page, located but not yet decoded. `keep`, when set, keeps its page in
// memory; otherwise the DataPage it came from does.
struct RowRef {
    std::uint32_t page = 0;
    std::uint32_t row = 0;
    std::span<const std::uint8_t> bytes;
    PageRef keep;
};

// The row directory of a data page (type 01): slot count, owner, slot flags and the extent of
// each row, all checked against the page before use.
class DataPage {
  public:
    // Fails unless `page` exists and is a data page with a plausible slot count.
    DataPage(const PageSource& source, std::uint32_t page);

    std::uint32_t number() const { return number_; }
    std::uint32_t owner() const;
    std::uint32_t rowCount() const { return rowCount_; }
    std::uint16_t slot(std::uint32_t row) const;
    // The bytes of row `row` (< rowCount()), whatever its flags, valid as long as this DataPage:
    // a scan reads every row of a page while it holds the page, and copying the page's
    // reference for each row would cost more than decoding some rows.
    RowRef row(std::uint32_t row) const;
    // Only the bytes of that row, with the same checks: a scan fills its RowRef field by field,
    // so that no page reference is built and released for every row.
    std::span<const std::uint8_t> rowBytes(std::uint32_t row) const;
    // The same, keeping the page in memory for as long as the RowRef lives.
    RowRef keptRow(std::uint32_t row) const;

  private:
    PageRef page_;
    std::span<const std::uint8_t> bytes_;
    std::size_t slots_;  // where the slots start
    std::uint32_t number_;
    std::uint32_t rowCount_;
};

// Follows a page/row pointer to a row on a data page. `role` names what the pointer is for in a
// damage report.
RowRef rowAtPointer(const PageSource& source, std::uint32_t pointer, const char* role);
// The page such a pointer names; page 0 (the header) is damage.
std::uint32_t pointedPage(std::uint32_t pointer, const char* role);

}  // namespace jet::read
