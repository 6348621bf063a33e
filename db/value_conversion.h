#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/jet_database.h"

namespace db {

// A stored value as a 32-bit integer. Byte, Integer and Long convert exactly; Currency, Single,
// Double and Numeric only when they hold a whole number (no silent rounding); a text only when
// text::parseInt32 (system/text/decimal_integer.h) reads it with spaces and tabs around it. A null,
// a Boolean, a date, binary data, a fraction or a number outside 32 bits raises db::Error naming
// the column.
std::int32_t valueAsInteger(const jet::Value& value, const jet::ColumnInfo& column);

// A stored value as text: a text as stored; integers, Currency, Numeric, Single and Double in
// plain decimal (no exponent, no grouping, shortest form that reads back the same number);
// Boolean as "True" or "False"; DateTime as "YYYY-MM-DD HH:MM:SS"; GUID as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; a null as the empty text. Binary and OLE data and a
// date outside the years 100 to 9999 raise db::Error naming the column.
std::u16string valueAsText(const jet::Value& value, const jet::ColumnInfo& column);

}  // namespace db
