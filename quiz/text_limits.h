#pragma once

#include <cstddef>

namespace quiz {

// The longest question and answer, in characters, that the window shows whole; the bank tool's
// check reports longer ones. The question label is 510 x 120 px in 18 pt bold, about 24 px a
// full-width glyph: 21 a line, and 4 lines of the Linux Kai face (27 px a line; Windows' Kai
// face, at 24 px, fits a fifth). The answer label is 490 x 90 px in 16 pt bold, about 21 px a
// glyph: 23 a line, 3 lines (23 px a line; 4 on Windows). Each limit leaves a character a line
// for lines that the line breaking ends early, before a closing punctuation mark.
inline constexpr std::size_t kMaxQuestionCharacters = 80;
inline constexpr std::size_t kMaxAnswerCharacters = 66;

}  // namespace quiz
