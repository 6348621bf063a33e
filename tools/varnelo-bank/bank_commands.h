#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace varnelo::bank_tool {

// Exit codes of varnelo-bank.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Runs the tool on the arguments after the program name and returns the exit code.
int runBankTool(std::span<const std::string> args, Streams streams);

}  // namespace varnelo::bank_tool
