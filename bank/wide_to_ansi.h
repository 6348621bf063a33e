#pragma once

#include <string>

// UTF-16 text from the database as the program's narrow text, UTF-8. Every character survives;
// an unpaired surrogate, which stands for no character, becomes U+FFFD.
std::string WideToAnsi(const std::u16string& Text);
