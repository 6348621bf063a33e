#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "engine/jet_database.h"
#include "engine/jet_value.h"

namespace varnelo::bank_tool {

// Escapes a UTF-8 text for one TSV field: backslash, tab, newline and carriage return.
std::string escapeField(std::string_view text);

// One value as a dump field: \N for null, integers in decimal, Single and Double in their
// shortest round-trip form, Currency with four decimals, DateTime as YYYY-MM-DD HH:MM:SS,
// Boolean as 1/0, binary as upper-case hex, GUID in braces, texts escaped.
std::string formatField(const jet::Value& value, jet::ColumnType type);

// The header line of column names, then one line per row in stored order.
void writeTable(std::ostream& out, const jet::Table& table);

}  // namespace varnelo::bank_tool
