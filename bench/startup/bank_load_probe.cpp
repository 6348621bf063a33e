// The bank loading of the start-up alone, without a window: loads FOLDER/db21.mdb once and
// prints the time, writing the large bank there first when there is none (without FOLDER, into
// a folder of its own that it removes afterwards).
// Small enough to run under callgrind:
//   valgrind --tool=callgrind --toggle-collect='bank::loadQuestionBank*' bank_load_probe
//   bank_load_probe [FOLDER]
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/question_bank.h"
#include "large_bank.h"
#include "varnelo_config.h"

namespace fs = std::filesystem;

int main(int argc, char* argv[]) {
    fs::path folder;
    bool ownFolder = false;
    if (argc > 1) {
        folder = argv[1];
    } else {
        folder = fs::temp_directory_path() / ("varnelo-load-probe-" + std::to_string(getpid()));
        ownFolder = true;
    }
    if (!fs::exists(folder / "db21.mdb")) {
        fs::create_directories(folder);
        MakeLargeBank(folder);
    }
    bank::QuestionList questions;
    std::int32_t count = 0;
    const auto started = std::chrono::steady_clock::now();
    bank::loadQuestionBank((folder / "").string(), varnelo::config::kDatabasePassword, questions,
                           count, {});
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    if (ownFolder) fs::remove_all(folder);
    std::printf("%d questions loaded in %.1f ms\n", count, took.count());
    return count > 0 ? 0 : 1;
}
