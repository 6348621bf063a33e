#pragma once

#include <optional>
#include <string>

#include "bank/question_bank.h"

namespace bank {

// Reading the bank needs no window, so the program starts it on a thread of its own as soon as
// it starts, beside the window system's own start-up; the window then takes what was read
// instead of reading the file itself. Both are called from the main thread.

// Starts reading `folder` + "db21.mdb" (as readQuestionBank does). A second call while one
// reading is pending is ignored.
void startPrefetch(std::string folder, std::string password);

// The prefetched reading of exactly this folder with this password, once it is finished
// (waiting for it if need be); nothing when none was started for them or it was taken already,
// and the caller reads the bank itself.
std::optional<BankReading> takePrefetch(const std::string& folder, const std::string& password);

}  // namespace bank
