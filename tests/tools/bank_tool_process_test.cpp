// The real varnelo-bank executable: exit codes and streams as a shell sees them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// std::system gives a wait status, so the exit code has to be unpacked from it. If the shell
// itself ends by a signal the result is -1, which matches none of the codes expected here.
int exitCodeOf(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The steps depend on their order: the first create makes the bank that the later commands read,
// and no step gives a password.
TEST(BankToolProcess, ExitCodesAndRoundTrip) {
    const testsupport::TempFolder folder;
    const fs::path dir = folder.path();
    const std::string tool = "'" VARNELO_BANK_TOOL "'";
    const std::string bank = "'" + (dir / "bank.mdb").string() + "'";
    const std::string out = "'" + (dir / "out.txt").string() + "'";
    std::ofstream(dir / "in.csv") << "ID,QUESTION,ANSWER\n1,床前明月光,疑是地上霜\n";

    EXPECT_EQ(exitCodeOf(tool + " --help >/dev/null"), 0);
    // A call without a command ends with 2, apart from the 1 of a command that was understood but
    // failed.
    EXPECT_EQ(exitCodeOf(tool + " 2>/dev/null"), 2);
    EXPECT_EQ(
        exitCodeOf(tool + " create " + bank + " < '" + (dir / "in.csv").string() + "' >/dev/null"),
        0);
    // This create has to fail and leave the earlier bank alone, since check and dump read that
    // bank next.
    EXPECT_EQ(exitCodeOf(tool + " create " + bank + " </dev/null 2>/dev/null"), 1);
    EXPECT_EQ(exitCodeOf(tool + " check " + bank + " >/dev/null"), 0);
    EXPECT_EQ(exitCodeOf(tool + " dump " + bank + " --table questions > " + out), 0);
    std::ifstream dumped(dir / "out.txt");
    const std::string text{std::istreambuf_iterator<char>(dumped), {}};
    EXPECT_EQ(text, "ID\tQUESTION\tANSWER\n1\t床前明月光\t疑是地上霜\n");
}

struct ShellCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // {tool} and {dir} are filled in, {limit} with an address-space limit (none when
    // sanitized); standard error is captured.
    std::string command;
    // Compared for equality, so an extra line, even one from the shell, fails the case.
    std::string message;  // the whole of standard error
};

// The create cases name new.mdb, never the prepared bank.mdb, so that its absence afterwards shows
// that nothing was generated.
const ShellCase kFailures[] = {
    {"dump_to_a_full_disk", "{tool} dump {dir}/bank.mdb --password=pw --table=questions >/dev/full",
     "无法写出结果（磁盘已满，或输出已关闭）。\n"},
    {"csv_dump_to_a_full_disk",
     "{tool} dump {dir}/bank.mdb --password=pw --table=questions --format=csv >/dev/full",
     "无法写出结果（磁盘已满，或输出已关闭）。\n"},
    {"table_list_to_a_full_disk", "{tool} dump {dir}/bank.mdb --password=pw >/dev/full",
     "无法写出结果（磁盘已满，或输出已关闭）。\n"},
    {"check_report_to_a_full_disk", "{tool} check {dir}/bank.mdb --password=pw >/dev/full",
     "无法写出结果（磁盘已满，或输出已关闭）。\n"},
    {"help_to_a_full_disk", "{tool} --help >/dev/full",
     "无法写出结果（磁盘已满，或输出已关闭）。\n"},
    {"standard_input_a_directory", "{tool} create {dir}/new.mdb </",
     "无法读取输入（不是可读的文件，或读取出错）。没有生成题库。\n"},
    {"standard_input_closed", "{tool} create {dir}/new.mdb <&-",
     "无法读取输入（不是可读的文件，或读取出错）。没有生成题库。\n"},
    {"input_file_a_directory", "{tool} create {dir}/new.mdb {dir}",
     "无法读取输入（不是可读的文件，或读取出错）。没有生成题库。\n"},
    {"endless_input_in_bounded_memory", "{limit}{tool} create {dir}/new.mdb </dev/zero",
     "第 1 行太长（超过 64 MB），题库的文本放不下。没有生成题库。\n"},
    {"endless_password_file", "{limit}{tool} check {dir}/bank.mdb --password-file /dev/zero",
     "密码文件的第一行太长（密码最多 255 个字符）：/dev/zero\n"},
};

class BankToolFailure : public testing::TestWithParam<ShellCase> {};

TEST_P(BankToolFailure, SaysWhyAndExitsWithOne) {
    const testsupport::TempFolder folder;
    const fs::path dir = folder.path();
    std::ofstream(dir / "in.csv") << "ID,QUESTION,ANSWER\n1,q,a\n";
    ASSERT_EQ(exitCodeOf("'" VARNELO_BANK_TOOL "' create '" + (dir / "bank.mdb").string() +
                         "' --password=pw '" + (dir / "in.csv").string() + "' >/dev/null"),
              0);
    std::string command = GetParam().command;
    const auto fill = [&](const std::string& key, const std::string& value) {
        // Each search starts again from the beginning, so a value must not contain its own key or
        // the loop would not end.
        for (auto at = command.find(key); at != std::string::npos; at = command.find(key))
            command.replace(at, key.size(), value);
    };
    fill("{tool}", "'" VARNELO_BANK_TOOL "'");
#ifdef VARNELO_SANITIZED
    fill("{limit}", "");
#else
    // ulimit -v counts KiB, so this is about 586 MiB: room for the 64 MB line limit to be reached,
    // but not for reading endless input whole.
    fill("{limit}", "ulimit -v 600000; ");
#endif
    fill("{dir}", dir.string());
    const fs::path err = dir / "err.txt";
    // The parentheses put the whole command, with any redirections of its own, under one capture
    // of standard error. A message from the shell, such as a failed redirection, is then captured
    // too.
    EXPECT_EQ(exitCodeOf("(" + command + ") 2>'" + err.string() + "'"), 1);
    std::ifstream errFile(err);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errFile), {}), GetParam().message);
    EXPECT_FALSE(fs::exists(dir / "new.mdb"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BankToolFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
