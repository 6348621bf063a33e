#pragma once

#include <cstdint>
#include <string_view>

// One question of the bank. Texts are UTF-8, the program's narrow text; they live in the text
// store of the bank::QuestionList that holds the record, and stay valid as long as that list
// is neither cleared nor destroyed.
struct TQuestionRecord {
    std::int32_t ID = 0;
    std::string_view Question;
    std::string_view Answer;

    bool operator==(const TQuestionRecord&) const = default;
};
