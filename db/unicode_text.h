#pragma once

#include <string>
#include <string_view>

namespace db {

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD, so every other character survives.
std::string utf8FromUtf16(std::u16string_view text);

// UTF-8 to UTF-16. Each byte that does not belong to a well-formed sequence (stray continuation
// bytes, overlong forms, encoded surrogates, values above U+10FFFF, truncated sequences) becomes
// U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);

// True when `text` holds no unpaired surrogate.
bool isWellFormedUtf16(std::u16string_view text);

// Case-insensitive equality of names as the engine treats them: ASCII letters fold, every other
// character compares exactly.
bool namesEqual(std::u16string_view a, std::u16string_view b);

char16_t foldAsciiCase(char16_t c);

}  // namespace db
