#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <vector>

#include "engine/crypt/page_cipher.h"
#include "engine/jet_format.h"

namespace jet::read {

// The bytes of one page, kept alive for as long as this reference lives: the page cache may
// drop the page meanwhile, but never while someone still looks at it.
class PageRef {
  public:
    PageRef() = default;
    PageRef(std::shared_ptr<const std::uint8_t[]> keep, const std::uint8_t* bytes,
            std::size_t size);

    std::span<const std::uint8_t> bytes() const;
    bool empty() const { return bytes_ == nullptr; }
    const std::shared_ptr<const std::uint8_t[]>& keep() const { return keep_; }

  private:
    std::shared_ptr<const std::uint8_t[]> keep_;  // null for pages of an image held in memory
    const std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
};

// The pages of a database file, read when they are first needed. A file on disk is read with
// positioned reads into a small cache of page blocks, so that reading a table never holds more
// than that cache besides the pages in use; it is opened read-only and never locked. Bytes
// handed in (tests, fuzzing) are used as they are. Encrypted pages are decrypted as they are
// read, so that everything above sees plain pages. Until the header has told the format, pages are
// taken as the smallest a format has, which holds every header field. Not for use from several
// threads at once.
class PageSource {
  public:
    explicit PageSource(std::vector<std::uint8_t> bytes);
    static PageSource open(const std::filesystem::path& path);

    PageSource(PageSource&&) noexcept;
    PageSource& operator=(PageSource&&) noexcept;
    ~PageSource();

    std::size_t fileSize() const { return size_; }
    // Whole pages only: a trailing partial page is treated as absent.
    std::uint32_t pageCount() const { return pageCount_; }
    std::size_t pageSize() const { return format_->pageSize; }

    // Page 0, the database header, as stored. The caller makes sure pageCount() >= 1.
    PageRef headerPage() const;

    // The file's format, as its header records it, and the code page of its texts (Jet 3).
    void setFormat(const Format& format, unsigned codePage);
    const Format& format() const { return *format_; }
    unsigned codePage() const { return codePage_; }

    // A page some structure points to: 0 < page < pageCount() and the page has `type`, else a
    // damage report naming the page and `role` (what the page should have been).
    PageRef page(std::uint32_t page, std::uint8_t type, const char* role) const;

    // Like page(), but returns an empty reference instead of failing on a page of another type.
    PageRef pageIfType(std::uint32_t page, std::uint8_t type, const char* role) const;

    // Sets the cipher of an encrypted database (null: pages are plain). Every page after the
    // header is decrypted with it.
    void setCipher(std::unique_ptr<const crypt::PageCipher> cipher);

  private:
    struct Disk;  // the open file and its block cache

    PageSource(std::unique_ptr<Disk> disk, std::size_t size);
    void checkExists(std::uint32_t page, const char* role) const;
    PageRef load(std::uint32_t page) const;
    void decrypt(std::uint32_t page, std::uint8_t* bytes) const;

    std::vector<std::uint8_t> bytes_;  // an image handed in; empty for a file on disk
    std::unique_ptr<Disk> disk_;
    std::size_t size_ = 0;
    const Format* format_ = &kJet3;  // until the header tells: the smaller pages
    unsigned codePage_ = 0;
    std::uint32_t pageCount_ = 0;
    std::unique_ptr<const crypt::PageCipher> cipher_;
};

}  // namespace jet::read
