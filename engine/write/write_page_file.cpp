#include "engine/write/write_page_file.h"

#include <string>

#include "engine/jet_error.h"

namespace jet {

namespace {
constexpr std::uint32_t kMaxPages = kMaxFileSize / kJet4.pageSize;
}  // namespace

std::uint32_t PageFile::allocate() {
    const std::uint32_t number = pageCount_;
    if (number >= kMaxPages) {
        throw Error("数据太多：Jet 4.0 数据库不能超过 " + std::to_string(kMaxFileSize >> 30) +
                    " GB。");
    }
    if (number % kPagesPerBlock == 0) {
        blocks_.push_back(
            std::make_unique<std::uint8_t[]>(std::size_t{kPagesPerBlock} * kJet4.pageSize));
    }
    ++pageCount_;
    return number;
}

}  // namespace jet
