#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/varnelo-bank/bank_commands.h"

// Runs varnelo-bank's commands in-process inside a private folder.
class BankToolTest : public testing::Test {
  protected:
    struct Result {
        int exitCode;
        std::string out;
        std::string err;
    };

    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = std::filesystem::path(testing::TempDir()) / ("varnelo_bank_tool_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    Result run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int code = varnelo::bank_tool::runBankTool(args, {in, out, err});
        return {code, out.str(), err.str()};
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};
