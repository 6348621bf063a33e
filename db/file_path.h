#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace db {

// The file system path a UTF-16 text names, converted without loss: wide characters on Windows,
// UTF-8 elsewhere. Throws db::Error when the text holds an unpaired surrogate, which no UTF-8
// file name can carry.
std::filesystem::path pathFromUtf16(std::u16string_view text);

}  // namespace db
