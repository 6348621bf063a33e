#include "bank/bank_connection_string.h"

#include "system/text/blank.h"

namespace bank {

namespace {

// The connection string parser drops blanks around a value and ends it at ";"; quoting keeps
// such a value whole.
std::string valueText(const std::string& value) {
    const bool needsQuotes =
        value.find_first_of(";\"") != std::string::npos ||
        (!value.empty() && (text::isBlank(value.front()) || text::isBlank(value.back())));
    if (!needsQuotes) return value;
    std::string text = "\"";
    for (const char c : value) {
        text += c;
        if (c == '"') text += '"';
    }
    return text + "\"";
}

}  // namespace

std::string buildConnectionString(const std::string& databasePath, const std::string& password) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + valueText(databasePath) + ";" +
           "Jet OLEDB:Database Password=" + valueText(password) + ";" + "Locale Identifier=2052;";
}

}  // namespace bank
