// varnelo-bank's command line: help, and usage errors with exit code 2.

#include "quiz/text_limits.h"
#include "tests/tools/bank_tool_fixture.h"

namespace {

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the one line on standard error
};

class UsageErrors : public BankToolTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrors, ExitWithCodeTwoAndOneMessage) {
    const Result result = run(GetParam().args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, GetParam().message + "（用 varnelo-bank --help 查看用法）\n");
}

const UsageCase kUsageCases[] = {
    {"no_command", {}, "缺少命令：create、dump 或 check。"},
    {"unknown_command", {"export", "a.mdb"}, "未知的命令“export”，应为 create、dump 或 check。"},
    {"missing_file", {"check"}, "check 命令缺少数据库文件名。"},
    {"unknown_option", {"dump", "a.mdb", "--verbose"}, "未知的选项“--verbose”。"},
    {"option_of_another_command",
     {"create", "a.mdb", "--table", "t"},
     "选项 --table 不能用于 create 命令。"},
    {"force_outside_create", {"check", "a.mdb", "--force"}, "选项 --force 不能用于 check 命令。"},
    {"missing_value", {"dump", "a.mdb", "--password"}, "选项 --password 缺少取值。"},
    {"value_on_a_switch", {"create", "a.mdb", "--force=yes"}, "选项 --force 不带取值。"},
    {"repeated_option", {"dump", "a.mdb", "--table", "a", "--table=b"}, "选项 --table 重复。"},
    {"extra_argument", {"check", "a.mdb", "b.mdb"}, "多余的参数“b.mdb”。"},
    {"both_password_sources",
     {"check", "a.mdb", "--password", "x", "--password-file", "p.txt"},
     "--password 和 --password-file 只能用一个。"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UsageErrors, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// create writes a Jet 4.0 password (20 characters at most); dump and check read an encrypted
// .accdb too, whose password may have 255.
TEST_F(BankToolTest, TooLongPasswordIsAUsageError) {
    struct Case {
        const char* command;
        std::size_t length;
        const char* message;
    };
    for (const Case& c : {Case{"create", 21, "密码最多 20 个字符。\n"},
                          Case{"dump", 256, "密码最多 255 个字符。\n"},
                          Case{"check", 256, "密码最多 255 个字符。\n"}}) {
        const Result result =
            run({c.command, path("a.mdb"), "--password", std::string(c.length, 'x')});
        EXPECT_EQ(result.exitCode, 2) << c.command;
        EXPECT_EQ(result.err, c.message) << c.command;
    }
}

TEST_F(BankToolTest, HelpWinsAnywhereAndDocumentsTheLimits) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"create", "--help"}, {"nonsense", "-h", "--bogus"}}) {
        const Result result = run(args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("用法："), std::string::npos);
        EXPECT_NE(result.out.find(std::to_string(quiz::kMaxQuestionCharacters) + " 个字符"),
                  std::string::npos);
        EXPECT_NE(result.out.find(std::to_string(quiz::kMaxAnswerCharacters) + " 个字符"),
                  std::string::npos);
    }
}

TEST_F(BankToolTest, DoubleDashEndsTheOptions) {
    const Result result = run({"check", "--", "--password"});
    EXPECT_EQ(result.exitCode, 1);  // a file named "--password" that does not exist
    EXPECT_NE(result.out.find("找不到数据库文件：--password"), std::string::npos) << result.out;
}

}  // namespace
