// The real varnelo-bank executable: exit codes and streams as a shell sees them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

int exitCodeOf(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BankToolProcess, ExitCodesAndRoundTrip) {
    const testsupport::TempFolder folder;
    const fs::path dir = folder.path();
    const std::string tool = "'" VARNELO_BANK_TOOL "'";
    const std::string bank = "'" + (dir / "bank.mdb").string() + "'";
    const std::string out = "'" + (dir / "out.txt").string() + "'";
    std::ofstream(dir / "in.csv") << "ID,QUESTION,ANSWER\n1,床前明月光,疑是地上霜\n";

    EXPECT_EQ(exitCodeOf(tool + " --help >/dev/null"), 0);
    EXPECT_EQ(exitCodeOf(tool + " 2>/dev/null"), 2);
    EXPECT_EQ(
        exitCodeOf(tool + " create " + bank + " < '" + (dir / "in.csv").string() + "' >/dev/null"),
        0);
    EXPECT_EQ(exitCodeOf(tool + " create " + bank + " </dev/null 2>/dev/null"), 1);
    EXPECT_EQ(exitCodeOf(tool + " check " + bank + " >/dev/null"), 0);
    EXPECT_EQ(exitCodeOf(tool + " dump " + bank + " --table questions > " + out), 0);
    std::ifstream dumped(dir / "out.txt");
    const std::string text{std::istreambuf_iterator<char>(dumped), {}};
    EXPECT_EQ(text, "ID\tQUESTION\tANSWER\n1\t床前明月光\t疑是地上霜\n");
}

}  // namespace
