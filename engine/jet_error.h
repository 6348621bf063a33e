#pragma once

#include <stdexcept>
#include <string>

namespace jet {

// Every failure of the engine: a damaged, foreign or wrongly protected file, a missing table,
// a file that cannot be written. The message is UTF-8 Chinese text meant for the user; it never
// holds a password.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace jet
