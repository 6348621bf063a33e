#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/jet_database.h"

namespace db {

// One column of the current row of a query: a copy of the value, except that a text of a result
// held whole is a view of it. The column description and such a text stay valid until the
// query is closed or opened again.
class Field {
  public:
    Field() = default;
    Field(const jet::ColumnInfo* column, jet::Value value)
        : column_(column), value_(std::move(value)) {}
    Field(const jet::ColumnInfo* column, std::u16string_view text)
        : column_(column), text_(text), isText_(true) {}

    const std::u16string& name() const;
    bool isNull() const;
    // Integer types exactly; Currency, Single, Double and Numeric when they hold a whole number;
    // text of an optional sign and decimal digits, with optional spaces and tabs around them. A
    // null, a Boolean, a date, binary data, a fraction, any other text or a value outside 32
    // bits raises db::Error.
    std::int32_t asInteger() const;
    // The value as text: texts as stored, numbers in plain decimal, a null as the empty text
    // (details in value_conversion.h). Binary data raises db::Error.
    std::u16string asText() const;
    // The stored text itself when the value is a Text or Memo, else nothing: lets a caller that
    // converts many texts skip asText()'s copy.
    std::optional<std::u16string_view> storedText() const;

  private:
    const jet::ColumnInfo* column_ = nullptr;
    jet::Value value_;
    std::u16string_view text_;
    bool isText_ = false;
};

}  // namespace db
