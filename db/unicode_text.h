#pragma once

#include <string>
#include <string_view>

#include "engine/text/utf8_text.h"

namespace db {

// Case-insensitive equality of names as the engine treats them: ASCII letters fold, every other
// character compares exactly.
bool namesEqual(std::u16string_view a, std::u16string_view b);

char16_t foldAsciiCase(char16_t c);

}  // namespace db
