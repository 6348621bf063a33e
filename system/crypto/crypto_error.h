#pragma once

#include <stdexcept>
#include <string>

namespace crypto {

// The system's cryptography failed (a CNG call returned an error). The message is Chinese text
// naming the call and its status, for the user; it never holds key material.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace crypto
