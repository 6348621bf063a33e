#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Messages of the reader's failures. Every damage report names the page (and the row where
// there is one) so that a broken file can be looked at with a hex viewer.
namespace jet::read {

// "不是 Access 数据库：<why>"
[[noreturn]] void throwNotReadable(std::string_view why);
// "数据库已损坏：第 N 页<what>"
[[noreturn]] void throwDamagedPage(std::uint32_t page, std::string_view what);
// "数据库已损坏：第 N 页第 R 行：<what>"
[[noreturn]] void throwDamagedRow(std::uint32_t page, std::uint32_t row, std::string_view what);
// "数据库已损坏：第 N 页没有第 R 行（只有 C 行）"
[[noreturn]] void throwNoSuchRow(std::uint32_t page, std::uint32_t row, std::uint32_t rowCount);
// "数据库已损坏：<what>"
[[noreturn]] void throwDamaged(std::string_view what);

}  // namespace jet::read
