#pragma once

#include <cstdint>
#include <vector>

#include "engine/read/read_page_source.h"

namespace jet::read {

// The pages a usage map lists, in map order, each once. The map is the row that `pointer`
// (page/row) names; it is either inline (a start page and a bitmap) or a list of bitmap pages.
// Every page listed must lie inside the file.
std::vector<std::uint32_t> readUsageMap(const PageSource& source, std::uint32_t pointer);

}  // namespace jet::read
