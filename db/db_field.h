#pragma once

#include <cstdint>
#include <string>

#include "engine/jet_database.h"

namespace db {

// One column of the current row of a query: a copy of the value. The column description points
// into the query's result and stays valid until the query is closed or opened again.
class Field {
  public:
    Field() = default;
    Field(const jet::ColumnInfo* column, jet::Value value)
        : column_(column), value_(std::move(value)) {}

    const std::u16string& name() const;
    bool isNull() const;
    // Integer types exactly; Currency, Single, Double and Numeric when they hold a whole number;
    // text of optional blanks, an optional sign and decimal digits. A null, a Boolean, a date,
    // binary data, a fraction, any other text or a value outside 32 bits raises db::Error.
    std::int32_t asInteger() const;
    // The value as text: texts as stored, numbers in plain decimal, a null as the empty text
    // (details in value_conversion.h). Binary data raises db::Error.
    std::u16string asText() const;
    // The stored text itself when the value is a Text or Memo, else null: lets a caller that
    // converts many texts skip asText()'s copy. Valid as long as this Field.
    const std::u16string* storedText() const { return std::get_if<std::u16string>(&value_); }

  private:
    const jet::ColumnInfo* column_ = nullptr;
    jet::Value value_;
};

}  // namespace db
