#include "engine/write_columns.h"

namespace jet {

std::uint16_t fixedSizeOf(ColumnType type) {
    switch (type) {
        case ColumnType::Integer:
            return 2;
        case ColumnType::Long:
            return 4;
        case ColumnType::DateTime:
            return 8;
        default:
            return 0;
    }
}

bool isLongValue(ColumnType type) { return type == ColumnType::Memo || type == ColumnType::OLE; }

bool isTextual(ColumnType type) { return type == ColumnType::Text || type == ColumnType::Memo; }

TableLayout layOutColumns(std::vector<ColumnDef> columns) {
    TableLayout result;
    std::uint16_t number = 0;
    for (ColumnDef& column : columns) {
        column.number = number++;
        const std::uint16_t size = fixedSizeOf(column.type);
        column.fixed = size != 0;
        if (column.fixed) {
            column.length = size;
            column.fixedOffset = result.fixedSize;
            column.varIndex = result.varCount;
            result.fixedSize = static_cast<std::uint16_t>(result.fixedSize + size);
        } else {
            column.fixedOffset = 0;
            column.varIndex = result.varCount++;
        }
    }
    result.columns = std::move(columns);
    return result;
}

}  // namespace jet
