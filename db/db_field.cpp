#include "db/db_field.h"

#include "db/db_error.h"
#include "db/value_conversion.h"

namespace db {

namespace {
const std::u16string kNoName;
}

const std::u16string& Field::name() const { return column_ ? column_->name : kNoName; }

bool Field::isNull() const { return jet::isNull(value_); }

std::int32_t Field::asInteger() const {
    if (column_ == nullptr) throw Error("字段不属于任何记录。");
    return valueAsInteger(value_, *column_);
}

std::u16string Field::asText() const {
    if (column_ == nullptr) return {};
    return valueAsText(value_, *column_);
}

}  // namespace db
