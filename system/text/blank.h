#pragma once

#include <string_view>

// Each function takes char, char16_t and char32_t alike. A byte of a UTF-8 sequence is above 127,
// so it is never a blank, and trimming the bytes of a UTF-8 text trims whole characters.
namespace text {

// The blanks that may surround a part of a command, a connection string, a name or a field:
// space, tab and the two line breaks.
constexpr bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; }

// Space and tab: what may pad a number read from a field; a text with a line break is not one
// number.
constexpr bool isSpaceOrTab(char32_t c) { return c == U' ' || c == U'\t'; }

// Space and every control character below it: what a typed text may carry around its value.
constexpr bool isSpaceOrControl(char32_t c) { return c <= U' '; }

// `text` without the characters `isPadding` accepts at either end.
template <typename Char, typename Padding>
constexpr std::basic_string_view<Char> trimmed(std::basic_string_view<Char> text,
                                               Padding isPadding) {
    while (!text.empty() && isPadding(static_cast<char32_t>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && isPadding(static_cast<char32_t>(text.back()))) text.remove_suffix(1);
    return text;
}

constexpr std::string_view trimBlanks(std::string_view text) { return trimmed(text, isBlank); }
constexpr std::u16string_view trimBlanks(std::u16string_view text) {
    return trimmed(text, isBlank);
}

}  // namespace text
