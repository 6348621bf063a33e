#include "engine/write/write_page_file.h"

#include "engine/jet_error.h"

namespace jet {

namespace {
// Jet 4.0 databases stop at 2 GB.
constexpr std::uint32_t kMaxPages = 0x80000000u / kJet4.pageSize;
}  // namespace

std::uint32_t PageFile::allocate() {
    const std::uint32_t number = pageCount_;
    if (number >= kMaxPages) throw Error("数据太多：Jet 4.0 数据库不能超过 2 GB。");
    if (number % kPagesPerBlock == 0) {
        blocks_.push_back(
            std::make_unique<std::uint8_t[]>(std::size_t{kPagesPerBlock} * kJet4.pageSize));
    }
    ++pageCount_;
    return number;
}

}  // namespace jet
