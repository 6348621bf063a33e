#pragma once

#include <cstdint>
#include <string>

#include "engine/jet_database.h"

namespace db {

// One column of the current row of a query.
class Field {
public:
    Field() = default;
    Field(const jet::ColumnInfo* column, const jet::Value* value) : column_(column), value_(value) {}

    const std::u16string& name() const;
    bool isNull() const;
    // Integer types exactly; text of optional blanks, an optional sign and decimal digits;
    // anything else, a null, or a value outside 32 bits raises db::Error.
    std::int32_t asInteger() const;
    // The value as text: texts as stored, numbers in plain decimal, a null as the empty text.
    std::u16string asText() const;

private:
    const jet::ColumnInfo* column_ = nullptr;
    const jet::Value* value_ = nullptr;
};

}  // namespace db
