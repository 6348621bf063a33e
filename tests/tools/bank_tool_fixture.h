#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/jet_database.h"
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

    // A file in the test's folder, as UTF-8 as the tool takes its arguments.
    std::string path(const std::string& name) const {
        const std::u8string text = (dir_ / name).u8string();
        return std::string(text.begin(), text.end());
    }

    // The rows of table `questions` of a bank.
    std::vector<std::vector<jet::Value>> rowsOf(const std::string& name,
                                                const std::u16string& password) const {
        return jet::Database::open(path(name), password).readTable(u"questions").copyRows();
    }

    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    testsupport::TempFolder folder_;
    std::filesystem::path dir_ = folder_.path();
};
