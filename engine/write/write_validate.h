#pragma once

#include <string>

#include "engine/jet_writer.h"

namespace jet {

// Checks what the writer can tell before encoding a single row: names, column kinds and
// lengths, the password. Throws jet::Error naming the first problem.
void validateNewTable(const NewTable& table);
void validatePassword(const std::u16string& password);

}  // namespace jet
