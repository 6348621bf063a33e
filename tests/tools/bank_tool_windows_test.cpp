// The real varnelo-bank.exe on Windows, as a console user runs it: Chinese file names on the
// command line, UTF-8 bytes with LF line ends in what it writes to files and pipes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::wstring quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

// Runs the tool through the command interpreter with `arguments`, redirections included, quoted
// as the interpreter wants them, and returns its exit code.
int runTool(const std::wstring& arguments) {
    // cmd.exe /c drops the first and the last quote of a line that starts with one.
    const std::wstring line =
        L"\"" + quoted(fs::absolute(VARNELO_BANK_TOOL)) + L" " + arguments + L"\"";
    return _wsystem(line.c_str());
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BankToolOnWindows, ChineseFileNamesAndUtf8Output) {
    const testsupport::TempFolder folder("诗词 𠀀");
    const fs::path dir = folder.path();
    const fs::path input = dir / L"题目.csv";
    const fs::path bank = dir / L"题库.mdb";
    const fs::path out = dir / L"输出.txt";
    std::ofstream(input, std::ios::binary) << "ID,QUESTION,ANSWER\n1,床前明月光𠀀,疑是地上霜\n";

    ASSERT_EQ(runTool(L"create " + quoted(bank) + L" < " + quoted(input) + L" > NUL"), 0);
    EXPECT_EQ(runTool(L"check " + quoted(bank) + L" > " + quoted(out)), 0);
    EXPECT_EQ(contents(out), "没有发现问题，共 1 道题。\n");
    EXPECT_EQ(runTool(L"dump " + quoted(bank) + L" --table questions > " + quoted(out)), 0);
    EXPECT_EQ(contents(out), "ID\tQUESTION\tANSWER\n1\t床前明月光𠀀\t疑是地上霜\n");

    EXPECT_EQ(runTool(L"check " + quoted(dir / L"没有.mdb") + L" > " + quoted(out)), 1);
    EXPECT_NE(contents(out).find("没有.mdb"), std::string::npos) << contents(out);
}

}  // namespace
