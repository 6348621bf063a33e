#pragma once

#include <string>

namespace bank {

// The connection string that opens the bank at `databasePath` (UTF-8):
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=PATH;Jet OLEDB:Database Password=PW;
//   Locale Identifier=2052;
// The path and the password go in unchanged, unless one holds ";" or a double quote or starts
// or ends with a blank: then it is enclosed in double quotes with each inner quote doubled, so
// that no folder name or password can change what the string means.
std::string buildConnectionString(const std::string& databasePath, const std::string& password);

}  // namespace bank
