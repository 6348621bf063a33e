#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/jet_database.h"

namespace varnelo::bank_tool {

// Longest texts the window shows whole. The question label is 510 x 120 px in 18 pt bold
// (about 24 px a glyph: 21 characters a line, 5 lines); the answer label 490 x 90 px in 16 pt
// bold (about 21 px: 23 characters a line, 4 lines).
inline constexpr std::size_t kMaxQuestionCharacters = 100;
inline constexpr std::size_t kMaxAnswerCharacters = 90;

// What the program would stumble over in table `questions`, one message per problem, in row
// order: IDs that are null, zero, negative, unreadable or repeated; empty questions or answers;
// texts too long for the window; missing columns; an empty table.
std::vector<std::string> checkQuestions(const jet::Table& table);

}  // namespace varnelo::bank_tool
