#include "db/value_conversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

#include "db/db_error.h"
#include "engine/date_time.h"
#include "engine/numeric_decimal.h"
#include "engine/text/utf8_text.h"
#include "engine/text/value_text.h"
#include "system/text/decimal_integer.h"

namespace db {

namespace {

using jet::ColumnType;

constexpr auto kPlain = jet::DecimalFraction::TrailingZerosDropped;

std::u16string ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::string columnName(const jet::ColumnInfo& column) {
    return "“" + jet::utf8FromUtf16(column.name) + "”";
}

[[noreturn]] void failInteger(const jet::ColumnInfo& column, const char* reason) {
    throw Error("字段" + columnName(column) + "的值不能转换为整数：" + reason + "。");
}

[[noreturn]] void failText(const jet::ColumnInfo& column, const char* reason) {
    throw Error("字段" + columnName(column) + "的值不能转换为文本：" + reason + "。");
}

std::optional<std::int32_t> wholeDoubleToInt32(double value) {
    if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
    if (value < double(INT32_MIN) || value > double(INT32_MAX)) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

template <typename Float>
std::string floatToDecimal(Float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Fixed notation of a double needs at most 1077 characters.
    char buffer[1100];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string dateTimeToText(double value, const jet::ColumnInfo& column) {
    // The engine's own range: 100-01-01 to 9999-12-31 23:59:59.
    constexpr double kFirst = -657434.0;
    constexpr double kLast = 2958466.0;
    if (!std::isfinite(value) || value <= kFirst - 1 || value >= kLast) {
        failText(column, "日期超出范围");
    }
    return jet::formatDateTime(value);
}

}  // namespace

std::int32_t valueAsInteger(const jet::Value& value, const jet::ColumnInfo& column) {
    return std::visit(
        [&](const auto& v) -> std::int32_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                failInteger(column, "值为空");
            } else if constexpr (std::is_same_v<T, bool>) {
                failInteger(column, "是/否值不是数");
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                if (column.type == ColumnType::Currency) {
                    if (v % 10000 != 0) failInteger(column, "不是整数");
                    const std::int64_t whole = v / 10000;
                    if (whole < INT32_MIN || whole > INT32_MAX) {
                        failInteger(column, "超出 32 位整数的范围");
                    }
                    return static_cast<std::int32_t>(whole);
                }
                if (v < INT32_MIN || v > INT32_MAX) failInteger(column, "超出 32 位整数的范围");
                return static_cast<std::int32_t>(v);
            } else if constexpr (std::is_same_v<T, double>) {
                if (column.type == ColumnType::DateTime) failInteger(column, "日期时间不是数");
                const auto whole = wholeDoubleToInt32(v);
                if (!whole) failInteger(column, "不是 32 位范围内的整数");
                return *whole;
            } else if constexpr (std::is_same_v<T, std::u16string>) {
                const auto number = text::parseInt32(v, text::Padding::SpaceOrTab);
                if (!number) failInteger(column, "文本不是 32 位范围内的整数");
                return *number;
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                failInteger(column, "二进制数据不是数");
            } else {
                static_assert(std::is_same_v<T, jet::Numeric>);
                const auto whole = jet::numericToInt32(v);
                if (!whole) failInteger(column, "不是 32 位范围内的整数");
                return *whole;
            }
        },
        value);
}

std::u16string valueAsText(const jet::Value& value, const jet::ColumnInfo& column) {
    return std::visit(
        [&](const auto& v) -> std::u16string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? u"True" : u"False";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                if (column.type == ColumnType::Currency) return ascii(jet::currencyText(v, kPlain));
                return ascii(std::to_string(v));
            } else if constexpr (std::is_same_v<T, double>) {
                if (column.type == ColumnType::DateTime) return ascii(dateTimeToText(v, column));
                // A Single was widened on reading; its shortest form is that of the float.
                if (column.type == ColumnType::Single) {
                    return ascii(floatToDecimal(static_cast<float>(v)));
                }
                return ascii(floatToDecimal(v));
            } else if constexpr (std::is_same_v<T, std::u16string>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                if (column.type == ColumnType::GUID && v.size() == 16) {
                    return ascii(jet::guidText(std::span<const std::uint8_t, 16>(v.data(), 16)));
                }
                if (column.type == ColumnType::DateTimeExtended) {
                    const auto text = jet::dateTimeExtendedText(v);
                    if (!text) failText(column, "日期超出范围");
                    return ascii(*text);
                }
                failText(column, "二进制数据没有文本形式");
            } else {
                static_assert(std::is_same_v<T, jet::Numeric>);
                return ascii(jet::numericToDecimal(v, kPlain));
            }
        },
        value);
}

}  // namespace db
