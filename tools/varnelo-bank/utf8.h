#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnelo::bank_tool {

// The byte order mark that may start a UTF-8 file.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Strict UTF-8 to UTF-16: nothing when the bytes are not well-formed UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF included).
std::optional<std::u16string> utf8ToUtf16(std::string_view text);

}  // namespace varnelo::bank_tool
