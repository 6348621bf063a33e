#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace varnelo::bank_tool {

enum class CommandKind { Help, Version, Create, Dump, Check };

struct CommandLine {
    CommandKind kind = CommandKind::Help;
    std::string file;                  // UTF-8
    std::optional<std::string> input;  // create: the input file; none or "-" is standard input
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;
    std::optional<std::string> table;
    std::optional<std::string> format;    // dump: "csv" or "tsv"
    std::optional<std::string> encoding;  // create: "utf-8", "utf-16" or "gb18030"
    bool force = false;
};

struct UsageError {
    std::string message;  // Chinese, one line
};

// Parses the arguments after the program name. --help (or -h) anywhere asks for help, and
// --version anywhere for the version.
std::variant<CommandLine, UsageError> parseCommandLine(std::span<const std::string> args);

// The text --help prints.
std::string helpText();

}  // namespace varnelo::bank_tool
