#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/read/read_data_page.h"
#include "engine/read/read_errors.h"

namespace jet::read {

// Stored bytes a table read may turn into texts and byte strings (in the row or long values). In a
// sound file every stored byte is decoded once, so the total stays below the file's size; a damaged
// file can make many rows (or overlapping columns) share the same bytes and multiply them, which
// this stops at twice the file's size.
class ReadBudget {
  public:
    explicit ReadBudget(std::size_t fileSize) : left_(2 * static_cast<std::uint64_t>(fileSize)) {}

    void charge(std::uint64_t bytes, const RowRef& row) {
        if (bytes > left_) throwDamagedRow(row.page, row.row, "表中数据的总量超过了文件大小的两倍");
        left_ -= bytes;
    }

  private:
    std::uint64_t left_;
};

}  // namespace jet::read
