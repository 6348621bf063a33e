#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnelo::bank_tool {

// Longest texts the window shows whole. The question label is 510 x 120 px in 18 pt bold
// (about 24 px a glyph: 21 characters a line, 5 lines); the answer label 490 x 90 px in 16 pt
// bold (about 21 px: 23 characters a line, 4 lines).
inline constexpr std::size_t kMaxQuestionCharacters = 100;
inline constexpr std::size_t kMaxAnswerCharacters = 90;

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
