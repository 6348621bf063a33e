#include "tools/varnelo-bank/message_text.h"

#include "engine/text/printable_text.h"

namespace varnelo::bank_tool {

namespace {

constexpr std::size_t kMaxQuotedCharacters = 80;

}  // namespace

std::string escapeUntrusted(std::string_view text) {
    return jet::printableText(text, kMaxQuotedCharacters);
}

std::string escapeMessage(std::string_view text) { return jet::printableText(text); }

std::string quoteUntrusted(std::string_view text) { return "“" + escapeUntrusted(text) + "”"; }

}  // namespace varnelo::bank_tool
