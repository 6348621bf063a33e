#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Conversions between the engine's UTF-16 and the UTF-8 that the program, the database layer and
// the bank tool use for everything a user reads.
namespace jet {

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD, so every other character survives.
std::string utf8FromUtf16(std::u16string_view text);
// The same into `to`, which has room for utf8BytesAtMost(text.size()) bytes; returns where the
// text ends. For a caller that keeps many texts in one store of its own.
char* utf8FromUtf16(std::u16string_view text, char* to);
constexpr std::size_t utf8BytesAtMost(std::size_t units) { return 3 * units; }

// UTF-8 to UTF-16. Each byte that does not belong to a well-formed sequence (stray continuation
// bytes, overlong forms, encoded surrogates, values above U+10FFFF, truncated sequences) becomes
// U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);

// Offset of the first byte of `text` that does not belong to a well-formed sequence (the bytes
// utf16FromUtf8 replaces), or npos when there is none.
std::size_t firstInvalidUtf8(std::string_view text);

// True when `text` holds no unpaired surrogate.
bool isWellFormedUtf16(std::u16string_view text);

// The file system path a UTF-8 text names (a name typed, given on a command line or built from
// the program's folder).
std::filesystem::path pathFromUtf8(std::string_view text);

// A path as UTF-8 text for messages. A POSIX name may hold bytes that are no UTF-8, and a
// Windows name lone surrogates: those become U+FFFD, so that a message stays valid text.
std::string pathForMessage(const std::filesystem::path& path);

}  // namespace jet
