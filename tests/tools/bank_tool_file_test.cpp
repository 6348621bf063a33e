// How create puts a bank in place on a POSIX system: interrupted or stopped by the file-size
// limit it leaves no temporary file, --force keeps the replaced file's permission bits and
// writes through a symbolic link; and a padded bank is read in memory that follows its content.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/jet_database.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = VARNELO_BANK_TOOL;

int exitCodeOf(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void writeQuestions(const fs::path& file, int rows) {
    std::ofstream out(file, std::ios::binary);
    out << "ID,QUESTION,ANSWER\n";
    for (int i = 1; i <= rows; ++i)
        out << i << ",床前明月光，疑是地上霜。举头望明月？" << i << ",低头思故乡\n";
}

std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) names.push_back(name);
    }
    return names;
}

TEST(BankFile, TheFileSizeLimitIsAFailedWriteWithNothingLeft) {
    const testsupport::TempFolder folder;
    const fs::path dir = folder.path();
    writeQuestions(dir / "in.csv", 3000);
    const fs::path err = dir / "err.txt";
    // ulimit -f counts 512-byte blocks in sh: 64 KiB, less than the bank.
    EXPECT_EQ(exitCodeOf("ulimit -f 128; '" + kTool + "' create " + quoted(dir / "bank.mdb") + " " +
                         quoted(dir / "in.csv") + " 2>" + quoted(err)),
              1);
    std::ifstream errFile(err);
    const std::string message(std::istreambuf_iterator<char>(errFile), {});
    EXPECT_EQ(message, "无法生成题库 " + (dir / "bank.mdb").string() +
                           "：写入文件失败（磁盘已满，或超过了文件大小的限制）：" +
                           (dir / "bank.mdb").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "bank.mdb"));
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// The signal comes at some moment of a create that takes a while: before, during or after the
// write, never leaving a temporary file.
TEST(BankFile, InterruptedCreateLeavesNoTemporaryFile) {
    const testsupport::TempFolder folder;
    const fs::path dir = folder.path();
    writeQuestions(dir / "in.csv", 200000);
    int delayMs = 20;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGINT, SIGTERM, SIGHUP, SIGTERM}) {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string bank = (dir / "bank.mdb").string();
            const std::string input = (dir / "in.csv").string();
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(kTool.c_str(), kTool.c_str(), "create", bank.c_str(), input.c_str(), "--force",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "signal " << signal << " after " << delayMs << " ms";
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{}) << "after " << delayMs << " ms";
        delayMs *= 2;
    }
}

TEST(BankFile, ForceKeepsPermissionBitsAndWritesThroughASymbolicLink) {
    const testsupport::TempFolder folder;
    const fs::path dir = folder.path();
    std::ofstream(dir / "one.csv") << "ID,QUESTION,ANSWER\n1,q,a\n";
    std::ofstream(dir / "two.csv") << "ID,QUESTION,ANSWER\n1,q,a\n2,q,a\n";
    const std::string create = "'" + kTool + "' create --password= --force ";
    ASSERT_EQ(exitCodeOf(create + quoted(dir / "real.mdb") + " " + quoted(dir / "one.csv") +
                         " >/dev/null"),
              0);
    fs::permissions(dir / "real.mdb",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.mdb", dir / "link.mdb");
    ASSERT_EQ(exitCodeOf(create + quoted(dir / "link.mdb") + " " + quoted(dir / "two.csv") +
                         " >/dev/null"),
              0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.mdb"));
    EXPECT_EQ(fs::status(dir / "real.mdb").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(jet::Database::open(dir / "real.mdb", u"").readTable(u"questions").rowCount(), 2u);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// A bank padded far past its content (as a damaged or hostile file may be) is read in memory
// that follows the content: the limit is less than the file's size.
TEST(BankFile, APaddedBankIsReadInMemoryThatFollowsItsContent) {
#ifdef VARNELO_SANITIZED
    GTEST_SKIP() << "a sanitized program cannot run under an address-space limit";
#endif
    const testsupport::TempFolder folder;
    const fs::path dir = folder.path();
    writeQuestions(dir / "in.csv", 300);
    ASSERT_EQ(exitCodeOf("'" + kTool + "' create --password=pw " + quoted(dir / "bank.mdb") + " " +
                         quoted(dir / "in.csv") + " >/dev/null"),
              0);
    fs::resize_file(dir / "bank.mdb", std::uintmax_t{2047} << 20);  // sparse: no disk used
    const std::string limited = "ulimit -v 1500000; '" + kTool + "' ";
    EXPECT_EQ(
        exitCodeOf(limited + "check --password=pw " + quoted(dir / "bank.mdb") + " >/dev/null"), 0);
    EXPECT_EQ(exitCodeOf(limited + "dump --password=pw --table=questions " +
                         quoted(dir / "bank.mdb") + " >/dev/null"),
              0);
}

}  // namespace
