#include "engine/write/write_columns.h"

namespace jet {

TableLayout layOutColumns(const std::vector<ColumnInfo>& columns) {
    TableLayout result;
    std::uint16_t number = 0;
    for (const ColumnInfo& info : columns) {
        ColumnDef column{info};
        column.info.number = number++;
        column.typeCode = static_cast<std::uint8_t>(info.type);
        // A calculated value is stored wrapped, in the variable area, whatever its type.
        const std::uint16_t size = info.calculated ? 0 : fixedSizeOf(info.type);
        column.fixed = size != 0;
        if (column.fixed) {
            column.info.length = size;
            column.fixedOffset = result.fixedSize;
            column.varIndex = result.varCount;
            result.fixedSize = static_cast<std::uint16_t>(result.fixedSize + size);
        } else {
            column.varIndex = result.varCount++;
        }
        result.columns.push_back(std::move(column));
    }
    return result;
}

}  // namespace jet
