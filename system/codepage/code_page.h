#pragma once

// Legacy text to the program's UTF-8. The only place below Qt that asks the system to convert
// between encodings: iconv on Unix, the Windows conversion API on Windows. Bank input files
// saved by Excel and Access 97 databases hold text in such code pages.

#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// Windows code page numbers, which Access 97 files record and which name encodings on every
// system the same way.
inline constexpr unsigned kGbk = 936;
inline constexpr unsigned kWestern = 1252;
inline constexpr unsigned kUtf16Le = 1200;
inline constexpr unsigned kUtf16Be = 1201;
inline constexpr unsigned kGb18030 = 54936;
inline constexpr unsigned kUtf8 = 65001;

// Converts `bytes` in code page `codePage` to UTF-8. nullopt when the bytes are not valid text
// in that code page (a truncated character at the end included) or the system does not know
// the code page. A zero byte is a character like any other.
std::optional<std::string> toUtf8(std::string_view bytes, unsigned codePage);

}  // namespace codepage
