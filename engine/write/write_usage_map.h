#pragma once

#include <cstdint>
#include <vector>

#include "engine/write/write_page_file.h"

namespace jet {

// Every map row the writer makes has this size: a type byte and 68 bytes of bitmap (inline
// maps) or of bitmap-page pointers (reference maps).
inline constexpr std::size_t kUsageMapRowSize = 69;

// A map listing `pages`. Pages within the reach of one inline bitmap get an inline map;
// otherwise a reference map, whose bitmap pages are appended to `file`.
std::vector<std::uint8_t> encodeUsageMap(PageFile& file, std::vector<std::uint32_t> pages);

// The global map of page 1: an inline map from page 0 whose set bits mark free pages, which
// are the pages past the end of a file of `pageCount` pages.
std::vector<std::uint8_t> encodeFreePageMap(std::uint32_t pageCount);

}  // namespace jet
