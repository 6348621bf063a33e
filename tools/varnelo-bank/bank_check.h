#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnelo::bank_tool {

struct CheckReport {
    std::vector<std::string> problems;  // one message each, untrusted text escaped
    std::size_t questions = 0;          // the questions the program read
};

// Loads the bank at `path` with `password` (both UTF-8) as the program does, and reports what it
// would stumble over: a missing, unreadable or empty bank, rows whose ID the program replaces by
// the row's position, and, row by row in the program's order, negative or repeated IDs, empty
// questions or answers, control characters and texts too long for the window. Rows are
// numbered by their position in the program's order (ascending ID).
CheckReport checkBank(const std::string& path, const std::string& password);

}  // namespace varnelo::bank_tool
