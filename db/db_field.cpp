/*
 * Answers for one column of a row from either of two forms, a typed value or a view of text, with
 * isText_ telling which one counts.
 */
#include "db/db_field.h"

#include "db/db_error.h"
#include "db/value_conversion.h"

namespace db {

namespace {
// name() returns a reference, so a field without a column needs a string that outlives the call.
const std::u16string kNoName;
}

const std::u16string& Field::name() const { return column_ ? column_->name : kNoName; }

bool Field::isNull() const { return !isText_ && jet::isNull(value_); }

std::int32_t Field::asInteger() const {
    if (column_ == nullptr) throw Error("字段不属于任何记录。");
    // Wrapped as a Value so that both forms follow the same conversion rules.
    if (isText_) return valueAsInteger(jet::Value(std::u16string(text_)), *column_);
    return valueAsInteger(value_, *column_);
}

std::u16string Field::asText() const {
    if (column_ == nullptr) return {};
    if (isText_) return std::u16string(text_);
    return valueAsText(value_, *column_);
}

std::optional<std::u16string_view> Field::storedText() const {
    if (isText_) return text_;
    if (const auto* text = std::get_if<std::u16string>(&value_)) return std::u16string_view(*text);
    return std::nullopt;
}

}  // namespace db
