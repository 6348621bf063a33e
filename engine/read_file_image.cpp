#include "engine/read_file_image.h"

#include <fstream>
#include <string>
#include <system_error>

#include "engine/jet_error.h"
#include "engine/jet_layout.h"
#include "engine/rc4.h"
#include "engine/read_errors.h"

namespace jet::read {

using layout::kPageSize;

namespace {

std::string pathText(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

namespace {

[[noreturn]] void throwTooLarge(std::uint64_t size) {
    throw Error("数据库文件太大（" + std::to_string(size) + " 字节），超过 Jet 4.0 的 2 GB 上限");
}

}  // namespace

FileImage::FileImage(std::vector<std::uint8_t> bytes)
    : owned_(std::move(bytes)),
      bytes_(owned_.data()),
      size_(owned_.size()),
      pageCount_(static_cast<std::uint32_t>(size_ / kPageSize)) {
    if (size_ > kMaxFileSize) throwTooLarge(size_);
}

FileImage::FileImage(std::unique_ptr<std::uint8_t[]> loaded, std::size_t size)
    : loaded_(std::move(loaded)),
      bytes_(loaded_.get()),
      size_(size),
      pageCount_(static_cast<std::uint32_t>(size_ / kPageSize)) {}

FileImage FileImage::load(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        throw Error("找不到数据库文件：" + pathText(path));
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw Error("数据库路径不是普通文件：" + pathText(path));
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw Error("无法读取数据库文件：" + pathText(path));
    if (size > kMaxFileSize) throwTooLarge(size);

    // Plain read-only stream: no write access, no share lock taken.
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in) throw Error("无法打开数据库文件：" + pathText(path));
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
    if (in.bad()) throw Error("无法读取数据库文件：" + pathText(path));
    // The file may have shrunk since its size was taken; keep only what was really read.
    return FileImage(std::move(bytes), static_cast<std::size_t>(in.gcount()));
}

std::span<const std::uint8_t> FileImage::headerPage() const { return {bytes_, kPageSize}; }

void FileImage::checkExists(std::uint32_t page, const char* role) const {
    if (page == 0) throwDamaged(std::string("指向") + role + "的指针指向了第 0 页（文件头）");
    if (page >= pageCount_) {
        throwDamagedPage(page, std::string("不存在（应为") + role + "；文件只有 " +
                                   std::to_string(pageCount_) + " 页，可能被截断）");
    }
}

std::span<const std::uint8_t> FileImage::page(std::uint32_t page, std::uint8_t type,
                                              const char* role) const {
    checkExists(page, role);
    const std::uint8_t* p = bytes_ + std::size_t{page} * kPageSize;
    if (p[0] != type) {
        throwDamagedPage(page,
                         std::string("不是") + role + "（页类型为 " + std::to_string(p[0]) + "）");
    }
    return {p, kPageSize};
}

std::span<const std::uint8_t> FileImage::pageIfType(std::uint32_t page, std::uint8_t type,
                                                    const char* role) const {
    checkExists(page, role);
    const std::uint8_t* p = bytes_ + std::size_t{page} * kPageSize;
    if (p[0] != type) return {};
    return {p, kPageSize};
}

void FileImage::decodePages(std::uint32_t databaseKey) {
    if (databaseKey == 0) return;
    for (std::uint32_t page = 1; page < pageCount_; ++page) {
        rc4Apply32(databaseKey ^ page,
                   std::span<std::uint8_t>(bytes_ + std::size_t{page} * kPageSize, kPageSize));
    }
}

}  // namespace jet::read
