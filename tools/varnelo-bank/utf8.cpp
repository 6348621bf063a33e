#include "tools/varnelo-bank/utf8.h"

#include "engine/text/utf8_text.h"

namespace varnelo::bank_tool {

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
    if (jet::firstInvalidUtf8(text) != std::string_view::npos) return std::nullopt;
    return jet::utf16FromUtf8(text);
}

}  // namespace varnelo::bank_tool
