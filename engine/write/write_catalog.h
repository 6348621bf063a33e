#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/jet_value.h"
#include "engine/write/write_columns.h"

namespace jet {

// MSysObjects as Access lays it out: the seventeen columns readers look for by name.
TableLayout catalogLayout();

// The catalog rows of a database with one user table: the three containers, MSysObjects
// itself and the user table, whose definition starts at `tableDefPage` and whose properties
// (LvProp) are `properties` (none when empty).
std::vector<std::vector<Value>> catalogRows(std::uint32_t tableDefPage,
                                            const std::u16string& tableName, double created,
                                            const std::vector<std::uint8_t>& properties);

}  // namespace jet
