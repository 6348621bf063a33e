#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/varnelo-bank/bank_commands.h"

// Runs varnelo-bank's commands in-process inside a private folder.
class BankToolTest : public testing::Test {
  protected:
    struct Result {
        int exitCode;
        std::string out;
        std::string err;
    };

    Result run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int code = varnelo::bank_tool::runBankTool(args, {in, out, err});
        return {code, out.str(), err.str()};
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    testsupport::TempFolder folder_;
    std::filesystem::path dir_ = folder_.path();
};
