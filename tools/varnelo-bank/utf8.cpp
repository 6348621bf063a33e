#include "tools/varnelo-bank/utf8.h"

#include <algorithm>

#include "engine/utf8_text.h"

namespace varnelo::bank_tool {

namespace {

// The engine's decoder turns every byte that is not well-formed UTF-8 into U+FFFD: a text whose
// UTF-16 form holds no U+FFFD is well-formed, and one that does is when it comes back unchanged.
bool isWellFormed(std::string_view text, std::u16string_view wide) {
    return wide.find(u'\uFFFD') == std::u16string_view::npos || jet::utf8FromUtf16(wide) == text;
}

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
    if (!isWellFormed(text, wide)) return std::nullopt;
    return wide;
}

std::size_t firstInvalidUtf8(std::string_view text) {
    const std::u16string wide = jet::utf16FromUtf8(text);
    if (isWellFormed(text, wide)) return std::string_view::npos;
    return firstDifference(text, jet::utf8FromUtf16(wide));
}

}  // namespace varnelo::bank_tool
