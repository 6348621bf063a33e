#include "tools/varnelo-bank/utf8.h"

#include <algorithm>

#include "engine/utf8_text.h"

namespace varnelo::bank_tool {

// The engine's decoder turns every byte that is not well-formed UTF-8 into U+FFFD, so a text is
// well-formed exactly when it comes back unchanged from UTF-16.

namespace {

// Where `text` and its round trip `back` part, moved back to the start of the character of
// `back` that holds that byte: `back` is valid UTF-8, and the bytes before agree.
std::size_t firstDifference(std::string_view text, std::string_view back) {
    std::size_t at = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.end(), back.begin(), back.end()).first - text.begin());
    while (at > 0 && at < back.size() && (static_cast<unsigned char>(back[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

}  // namespace

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
    std::u16string wide = jet::utf16FromUtf8(text);
    if (jet::utf8FromUtf16(wide) != text) return std::nullopt;
    return wide;
}

std::size_t firstInvalidUtf8(std::string_view text) {
    const std::string back = jet::utf8FromUtf16(jet::utf16FromUtf8(text));
    return back == text ? std::string_view::npos : firstDifference(text, back);
}

}  // namespace varnelo::bank_tool
