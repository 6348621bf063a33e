#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/jet_value.h"
#include "engine/jet_writer.h"

// The bank's one table. The bank tool writes it with these columns and types; the program finds
// the columns by name, so a bank made elsewhere may order them differently or use other types.
// The names are ASCII, the same in UTF-8 and UTF-16.
namespace bank {

inline constexpr std::string_view kQuestionsTable = "questions";

struct BankColumn {
    std::string_view name;
    jet::ColumnType type;
};

enum BankColumnIndex : std::size_t { kIdColumn, kQuestionColumn, kAnswerColumn, kBankColumnCount };

inline constexpr std::array<BankColumn, kBankColumnCount> kBankColumns = {{
    {"ID", jet::ColumnType::Long},
    {"QUESTION", jet::ColumnType::Memo},
    {"ANSWER", jet::ColumnType::Memo},
}};

// An ASCII name of the schema as the database's UTF-16.
std::u16string schemaName(std::string_view ascii);

// The table as the writer takes it, still without rows.
jet::NewTable questionsTableDefinition();

// What the program reads the bank with: every row, in ascending ID order.
std::u16string questionsCommand();

}  // namespace bank
