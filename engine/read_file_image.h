#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace jet::read {

// The database file held in memory, page by page. The file is read once, read-only, and
// encoded pages are decoded in place so that everything after opening sees plain pages.
class FileImage {
  public:
    // Jet 4.0 files cannot grow past 2 GB; anything larger is refused before allocating.
    static constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 31;

    explicit FileImage(std::vector<std::uint8_t> bytes);
    static FileImage load(const std::filesystem::path& path);

    std::size_t fileSize() const { return size_; }
    // Whole pages only: a trailing partial page is treated as absent.
    std::uint32_t pageCount() const { return pageCount_; }

    // Page 0, the database header. The caller makes sure pageCount() >= 1.
    std::span<const std::uint8_t> headerPage() const;

    // A page some structure points to: 0 < page < pageCount() and the page has `type`, else a
    // damage report naming the page and `role` (what the page should have been).
    std::span<const std::uint8_t> page(std::uint32_t page, std::uint8_t type,
                                       const char* role) const;

    // Like page(), but returns an empty span instead of failing on a page of another type.
    std::span<const std::uint8_t> pageIfType(std::uint32_t page, std::uint8_t type,
                                             const char* role) const;

    // Undoes the RC4 page encoding of an encoded database (every page after the header).
    void decodePages(std::uint32_t databaseKey);

  private:
    void checkExists(std::uint32_t page, const char* role) const;

    FileImage(std::unique_ptr<std::uint8_t[]> loaded, std::size_t size);

    // A file read from disk lives in `loaded_` (allocated without being zeroed first, which
    // would touch every page twice); bytes handed in live in `owned_`.
    std::vector<std::uint8_t> owned_;
    std::unique_ptr<std::uint8_t[]> loaded_;
    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::uint32_t pageCount_ = 0;
};

}  // namespace jet::read
