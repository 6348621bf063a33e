#include "db/table_columns.h"

#include "system/text/ascii_case.h"

namespace db {

std::optional<std::size_t> findColumn(const std::vector<jet::ColumnInfo>& columns,
                                      std::u16string_view name) {
    return text::findName(columns, name,
                          [](const jet::ColumnInfo& c) -> std::u16string_view { return c.name; });
}

}  // namespace db
