#pragma once

#include <cstdint>
#include <string>

// One question of the bank. Texts are UTF-8, the program's narrow text.
struct TQuestionRecord {
    std::int32_t ID = 0;
    std::string Question;
    std::string Answer;

    bool operator==(const TQuestionRecord&) const = default;
};
