#pragma once

#include <string>
#include <string_view>

namespace varnelo::bank_tool {

// Input quoted in a message, safe for a terminal: “text”, with control characters, DEL, C1
// controls and bytes that are not UTF-8 written as \xHH, and anything past 80 characters cut
// off with "…". Input and file names reach the terminal only this way.
std::string quoteUntrusted(std::string_view text);

// The same without the quotation marks, for file names that follow a colon.
std::string escapeUntrusted(std::string_view text);

// A message of the database layer, which may quote a name or path from the user or the file:
// escaped as escapeUntrusted does, but never cut.
std::string escapeMessage(std::string_view text);

}  // namespace varnelo::bank_tool
