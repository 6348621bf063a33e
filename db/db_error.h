#pragma once

#include <stdexcept>
#include <string>

namespace db {

// Every failure of the database layer; the message is UTF-8 Chinese text for the user and never
// holds a password.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace db
