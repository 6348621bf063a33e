#include "engine/write_page_file.h"

#include "engine/jet_error.h"

namespace jet {

namespace {
// Jet 4.0 databases stop at 2 GB.
constexpr std::uint32_t kMaxPages = 0x80000000u / layout::kPageSize;
}  // namespace

std::uint32_t PageFile::allocate() {
    const std::uint32_t number = pageCount();
    if (number >= kMaxPages) throw Error("数据太多：Jet 4.0 数据库不能超过 2 GB。");
    // Grow geometrically ourselves: resize() alone may reallocate on every page.
    if (bytes_.capacity() < bytes_.size() + layout::kPageSize) {
        bytes_.reserve(std::max<std::size_t>(bytes_.capacity() * 2, 16 * layout::kPageSize));
    }
    bytes_.resize(bytes_.size() + layout::kPageSize, 0);
    return number;
}

}  // namespace jet
