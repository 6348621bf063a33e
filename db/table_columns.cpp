#include "db/table_columns.h"

#include "db/unicode_text.h"

namespace db {

std::optional<std::size_t> findColumn(const std::vector<jet::ColumnInfo>& columns,
                                      std::u16string_view name) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == name) return i;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (namesEqual(columns[i].name, name)) return i;
    }
    return std::nullopt;
}

}  // namespace db
