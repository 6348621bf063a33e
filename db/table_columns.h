#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/jet_table.h"

namespace db {

// The column of that name: an exact match first, then one that differs in ASCII case, as
// column names are looked up everywhere in this layer.
std::optional<std::size_t> findColumn(const std::vector<jet::ColumnInfo>& columns,
                                      std::u16string_view name);

// The value in `row` and `column` when the column is a Byte, Integer or Long and the value is
// not null, without building a Field; else empty. Inline, because a bank's load asks for every
// row, and a call would cost more than the check itself.
inline std::optional<std::int32_t> storedInt32(const jet::Table& table, std::size_t row,
                                               std::size_t column) {
    if (!jet::isInt32Type(table.columns()[column].type)) return std::nullopt;
    if (const auto value = table.storedInteger(row, column)) {
        return static_cast<std::int32_t>(*value);
    }
    return std::nullopt;
}

}  // namespace db
