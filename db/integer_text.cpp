#include "db/integer_text.h"

#include <limits>

namespace db {

namespace {

// Narrower than db::isBlank: spaces and tabs may pad a number, but a text with a line break is
// not one number.
bool isPadding(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::optional<std::int32_t> parseInt32(std::u16string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isPadding(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    const std::size_t firstDigit = pos;
    std::int64_t magnitude = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        magnitude = magnitude * 10 + (text[pos] - u'0');
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return {};
        ++pos;
    }
    if (pos == firstDigit) return {};
    while (pos < text.size() && isPadding(text[pos])) ++pos;
    if (pos != text.size()) return {};
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return {};
    return static_cast<std::int32_t>(value);
}

}  // namespace db
