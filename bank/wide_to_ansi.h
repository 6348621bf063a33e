#pragma once

#include <string>
#include <string_view>

// UTF-16 text from the database as the program's narrow text, UTF-8. Every character survives;
// an unpaired surrogate, which stands for no character, becomes U+FFFD.
std::string WideToAnsi(std::u16string_view Text);
