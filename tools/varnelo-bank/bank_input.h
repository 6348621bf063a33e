#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnelo::bank_tool {

// One question read from the input, with the line it starts on.
struct BankRow {
    std::size_t line = 0;
    std::optional<std::int32_t> id;  // empty field: no ID (stored as null)
    std::u16string question;
    std::u16string answer;
};

struct InputProblem {
    std::size_t line = 0;
    std::string message;
};

struct BankInput {
    std::vector<BankRow> rows;
    std::vector<InputProblem> problems;  // in input order; any problem means nothing is written
};

// Reads UTF-8 CSV or TSV with the header line ID,QUESTION,ANSWER. A tab in the header line
// makes it TSV. A leading byte order mark is dropped; a field that starts with a double quote
// runs to the next lone double quote ("" inside stands for one) and may span lines; blank lines
// are skipped.
BankInput readBankInput(std::string_view text);

// "第 N 行：..." for the user.
std::string describe(const InputProblem& problem);

}  // namespace varnelo::bank_tool
