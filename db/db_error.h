#pragma once

#include "engine/jet_error.h"

namespace db {

// Every failure of the database layer. The layer hands the engine's messages on unchanged, so
// it has no error type of its own: the message is UTF-8 Chinese text for the user and never
// holds a password.
using Error = jet::Error;

}  // namespace db
