#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/varnelo-bank/input_text.h"

namespace varnelo::bank_tool {

// One question read from the input, with the line it starts on. Nothing means null.
struct BankRow {
    std::size_t line = 0;
    std::optional<std::int32_t> id;
    std::optional<std::u16string> question;
    std::optional<std::u16string> answer;
};

struct InputProblem {
    std::size_t line = 0;
    std::string message;
};

// Reading stops after this many problems.
inline constexpr std::size_t kMaxInputProblems = 100;

// Reads CSV or TSV with a header line naming ID, QUESTION and ANSWER in any order and letter
// case; the header line's separator (tab, semicolon or comma, the first one there) is the
// input's. TSV is read with dump's escapes (tsv_escapes.h): \N is a null, and no quoting. CSV
// is literal: a field that starts with a double quote runs to the next lone double quote (""
// inside stands for one) and may span lines; an empty unquoted field is a null, "" an empty
// text. Blank lines are skipped. Each sound row goes to `addRow`; problems are collected in input
// order (any problem means nothing should be written). Throws InputError, RestartAsGb18030.
std::vector<InputProblem> readBankInput(InputText& input,
                                        const std::function<void(BankRow&&)>& addRow);

// "第 N 行：..." for the user.
std::string describe(const InputProblem& problem);

}  // namespace varnelo::bank_tool
