#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/jet_format.h"

namespace jet {

// Gives a fresh page its type and the byte every page carries after it.
inline void startPage(std::uint8_t* page, std::uint8_t type) {
    page[0] = type;
    page[1] = kPageByte1;
}

// The file being written, page by page, held in memory until it is complete. Pages are handed
// out in file order, zero-filled. They are kept in blocks of a fixed number of pages rather than
// one growing buffer: growing by copying would hold the file up to twice over while it grows.
class PageFile {
  public:
    // Appends a page and returns its number. Throws jet::Error when the file would outgrow
    // kMaxFileSize.
    std::uint32_t allocate();

    std::uint32_t pageCount() const { return pageCount_; }

    // Stays valid as long as the PageFile.
    std::span<std::uint8_t, kJet4.pageSize> page(std::uint32_t number) {
        return std::span<std::uint8_t, kJet4.pageSize>(
            blocks_[number / kPagesPerBlock].get() +
                static_cast<std::size_t>(number % kPagesPerBlock) * kJet4.pageSize,
            kJet4.pageSize);
    }

    // The file's bytes in order, a block at a time.
    template <typename Sink>
    void forEachBlock(Sink&& sink) const {
        std::uint32_t left = pageCount_;
        for (const auto& block : blocks_) {
            const std::uint32_t pages = std::min(left, kPagesPerBlock);
            sink(std::span<const std::uint8_t>(block.get(),
                                               static_cast<std::size_t>(pages) * kJet4.pageSize));
            left -= pages;
        }
    }

  private:
    static constexpr std::uint32_t kPagesPerBlock = 256;  // 1 MiB

    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::uint32_t pageCount_ = 0;
};

}  // namespace jet
