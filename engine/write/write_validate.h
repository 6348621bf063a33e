#pragma once

#include <string>

#include "engine/jet_writer.h"

namespace jet {

// Checks what the writer can tell before encoding a single row: the format, names, column kinds
// and lengths, the password. Throws jet::Error naming the first problem.
void validateOptions(const WriteOptions& options);
void validateNewTable(const NewTable& table, const WriteOptions& options);
void validatePassword(const std::u16string& password);

}  // namespace jet
