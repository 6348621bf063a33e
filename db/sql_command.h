#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace db {

// The one command the layer runs: every row of one table, optionally sorted by one column.
struct SelectCommand {
    std::u16string table;
    std::optional<std::u16string> orderColumn;
    bool descending = false;
};

// Parses SELECT * FROM <table> [ORDER BY <column> [ASC|DESC]] [;]
// Keywords in any ASCII case; blanks (space, tab, CR, LF) wherever a separator may stand; a name
// is either bare (a letter, "_" or a non-ASCII character, then also digits; not one of the
// keywords) or enclosed in brackets (1 to 64 characters, none of them "[", "]" or a control
// character). Anything else raises db::Error, so a command can only ever name a table and a
// column.
SelectCommand parseSelectCommand(std::u16string_view text);

}  // namespace db
