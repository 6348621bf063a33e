#pragma once

#include <stdexcept>
#include <string>

namespace jet {

// Every failure of the engine: a damaged, foreign or wrongly protected file, a missing table,
// a file that cannot be written. The message is UTF-8 Chinese text meant for the user; it never
// holds a password.
class Error : public std::runtime_error {
  public:
    // The failures to open a file that a caller may answer in a way of its own (the program shows
    // its box for a bank it cannot find, and asks again for a password that does not open the
    // file); every other failure needs only its message.
    enum class Kind { Other, FileNotFound, NotAFile, FileUnreadable, WrongPassword };

    explicit Error(const std::string& message, Kind kind = Kind::Other)
        : std::runtime_error(message), kind_(kind) {}

    Kind kind() const noexcept { return kind_; }

  private:
    Kind kind_;
};

}  // namespace jet
