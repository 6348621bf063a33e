#include "engine/read/read_errors.h"

#include "engine/jet_error.h"

namespace jet::read {

void throwNotReadable(std::string_view why) {
    throw Error("不是 Access 数据库：" + std::string(why));
}

void throwDamagedPage(std::uint32_t page, std::string_view what) {
    throw Error("数据库已损坏：第 " + std::to_string(page) + " 页" + std::string(what));
}

void throwDamagedRow(std::uint32_t page, std::uint32_t row, std::string_view what) {
    throw Error("数据库已损坏：第 " + std::to_string(page) + " 页第 " + std::to_string(row) +
                " 行：" + std::string(what));
}

void throwNoSuchRow(std::uint32_t page, std::uint32_t row, std::uint32_t rowCount) {
    throwDamagedPage(
        page, "没有第 " + std::to_string(row) + " 行（只有 " + std::to_string(rowCount) + " 行）");
}

void throwDamaged(std::string_view what) { throw Error("数据库已损坏：" + std::string(what)); }

}  // namespace jet::read
