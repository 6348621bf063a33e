#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/read/read_page_source.h"
#include "engine/read/read_table_def.h"

namespace jet::read {

// The ResultType property of each column that has one, from a properties value as the catalog's
// LvProp column holds it: (column name, type code) in stored order. A value that is not a
// properties value, or whose blocks are damaged, gives what was read before the damage: a
// property is never worth failing a table for.
std::vector<std::pair<std::u16string, std::uint8_t>> columnResultTypes(
    std::span<const std::uint8_t> properties);

// Calculated columns (ACE) store a value of the type their ResultType property names, which need
// not be the type of their definition: gives each calculated column of `table` that type from the
// table's properties, where they name one this reader decodes. Other calculated columns keep
// valueTypeKnown false.
void resolveCalculatedColumns(const PageSource& source, TableDef& table);

}  // namespace jet::read
