#pragma once

#include <optional>
#include <string_view>

namespace varnelo::bank_tool {

// The escapes of a TSV field, the same for dump and create: a null is the whole field \N; a
// backslash, tab, line feed and carriage return inside a text are \\, \t, \n and \r. Nothing
// else is escaped, and no other backslash sequence is accepted.
inline constexpr std::string_view kTsvNull = "\\N";

// The letter that follows the backslash for `c`, or nothing when `c` stands for itself.
constexpr std::optional<char> tsvEscapeLetter(char c) {
    switch (c) {
        case '\\':
            return '\\';
        case '\t':
            return 't';
        case '\n':
            return 'n';
        case '\r':
            return 'r';
        default:
            return std::nullopt;
    }
}

// The character an escape letter stands for, or nothing for a letter that is not an escape.
constexpr std::optional<char> tsvEscapedCharacter(char letter) {
    for (const char c : {'\\', '\t', '\n', '\r'}) {
        if (tsvEscapeLetter(c) == letter) return c;
    }
    return std::nullopt;
}

}  // namespace varnelo::bank_tool
