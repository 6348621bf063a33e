#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "bank/bank_messages.h"
#include "bank/question_list.h"

namespace bank {

// File name of the bank inside the program's folder.
inline constexpr const char* kDatabaseFileName = "db21.mdb";

// Reads table questions of `folder` + "db21.mdb" (folder in UTF-8, with its trailing separator)
// into `questions`, in ascending ID order. A record's ID is the row's ID when it is present, not
// null, readable as an integer and not 0, and the row's 1-based position otherwise; a null
// question or answer is the empty text.
//
// A missing file calls boxes.missingFile with the full path and returns; a bank without rows
// calls boxes.emptyBank. Every other failure (wrong password, damaged file, no table, a
// question or answer that cannot be read) is a db::Error, thrown after the connection and the
// query are closed. `questionCount` equals questions.size() after every row, so the rows read
// before a failure stay as a consistent list.
void loadQuestionBank(const std::string& folder, const std::string& password,
                      QuestionList& questions, std::int32_t& questionCount,
                      const BankMessages& boxes);

// Reads the bank file the user named (`path` in UTF-8, a full path) as loadQuestionBank does. A
// file that cannot be read at all counts as missing too: boxes.missingFile names the path.
void loadQuestionBankFile(const std::string& path, const std::string& password,
                          QuestionList& questions, std::int32_t& questionCount,
                          const BankMessages& boxes);

// Whether `error`, from either loading, is the refusal of the password, which a caller may answer
// by asking for another: nothing has been read then.
bool isRefusedPassword(const std::exception& error);

}  // namespace bank
