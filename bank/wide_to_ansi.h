#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-16 text from the database as the program's narrow text, UTF-8. Every character survives;
// an unpaired surrogate, which stands for no character, becomes U+FFFD.
std::string WideToAnsi(std::u16string_view Text);
// The same into `To`, which has room for WideToAnsiBytesAtMost(Text) bytes; returns where the
// text ends.
char* WideToAnsi(std::u16string_view Text, char* To);
std::size_t WideToAnsiBytesAtMost(std::u16string_view Text);
