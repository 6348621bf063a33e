#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace jet::crypt {

// Strict base64 (RFC 4648, the standard alphabet, padded, no line breaks or blanks): the binary
// values of an agile encryption descriptor. nullopt for anything else.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace jet::crypt
