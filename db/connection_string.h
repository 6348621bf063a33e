#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {

// What a connection string asks for.
struct ConnectionSettings {
    std::u16string dataSource;  // path of the database file, as written
    std::u16string password;    // database password; empty when the key is absent
    std::optional<std::uint32_t> localeIdentifier;  // accepted and checked, not used for sorting
};

// Parses an OLE DB style connection string: "key=value" pairs separated by ";", keys compared
// without regard to ASCII case, blanks around keys and values dropped, empty pairs skipped.
// A value may be enclosed in double quotes, inside which ";" is ordinary and "" stands for one
// quote. Accepted keys: Provider (must be Microsoft.Jet.OLEDB.4.0), Data Source (required),
// Jet OLEDB:Database Password, Locale Identifier (a decimal number). An unknown or repeated key,
// a pair without "=", or an unterminated quote raises db::Error; a message never holds the
// password.
ConnectionSettings parseConnectionString(std::u16string_view text);

}  // namespace db
