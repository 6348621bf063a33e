// How fast varnelo-bank exports a large bank compared with mdb-export doing the same (every row
// of table questions written to a file), how much memory dump and create take, and whether
// both grow linearly.
//
//   bank_tool_bench [--rows N]... [--runs N] [--keep] [--against NAME=PROGRAM]...
//
// For each size (default 100 000 and 1 000 000 questions of about 35 and 12 Chinese characters),
// writes the bank with our writer, then times, alternating, whole processes: varnelo-bank dump
// as TSV and as CSV into a file, mdb-export into a file, and varnelo-bank create from the TSV
// dump. Prints the medians, the ratios against mdb-export, and each process's peak resident
// memory against the size of the bank.
//
// --against adds the dumps of another build of varnelo-bank to the same rounds, and prints
// every dump against the first of them. To hold dump to an earlier commit's speed, build that
// commit's tool apart and name it here, with another build to show the way between:
//
//   git worktree add /tmp/old COMMIT
//   cmake -S /tmp/old -B /tmp/old/build -DVARNELO_WITH_QT=OFF
//   cmake --build /tmp/old/build --target varnelo-bank
//   bank_tool_bench --runs 11 --against old=/tmp/old/build/bin/varnelo-bank

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_file.h"
#include "bench/bench_text.h"
#include "engine/jet_writer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char16_t kPassword[] = u"bench";

void writeBank(const fs::path& file, std::size_t rows) {
    jet::WriteOptions options;
    options.password = kPassword;
    jet::DatabaseBuilder builder({u"questions",
                                  {{u"ID", jet::ColumnType::Long},
                                   {u"QUESTION", jet::ColumnType::Memo},
                                   {u"ANSWER", jet::ColumnType::Memo}},
                                  {}},
                                 options);
    TextMaker maker;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::array<jet::Value, 3> row = {jet::Value(static_cast<std::int64_t>(i + 1)),
                                               jet::Value(maker.cjk(30 + maker.next() % 11)),
                                               jet::Value(maker.cjk(5 + maker.next() % 16))};
        builder.addRow(row);
    }
    writeBenchFile(file, builder.finish());
}

struct Measure {
    double wallMs;
    double cpuMs;
    double peakMiB;
};

// One shell command as a child of its own, so that its resource use is its own: the shell
// execs the last command, so the figures are the program's.
Measure run(const std::string& command) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "failed: " << command << "\n";
        std::exit(1);
    }
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {wall, ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct Contender {
    std::string name;
    std::string command;
    // Removed before each run: freeing the cached pages of the last run's output is no part of
    // this one (a dump's output is a file as large as the bank).
    fs::path output;
    std::vector<double> wallMs, cpuMs, peakMiB;
};

struct Figures {
    std::size_t rows;
    double bankMiB;
    std::vector<Contender> contenders;
};

// Another build of varnelo-bank whose dumps run beside ours.
struct OtherTool {
    std::string name;
    std::string program;
};

// Every run's first four contenders; the other tools' dumps follow, TSV and CSV of each.
enum : std::size_t { kDumpTsv, kDumpCsv, kMdbExport, kCreate, kOwnContenders };

Contender contender(std::string name, std::string command, fs::path output) {
    return {std::move(name), std::move(command), std::move(output), {}, {}, {}};
}

Figures measure(const fs::path& dir, std::size_t rows, int runs,
                const std::vector<OtherTool>& others) {
    const fs::path bank = dir / "bank.mdb";
    writeBank(bank, rows);
    const std::string tool = std::string("'") + VARNELO_BANK_TOOL + "'";
    const std::string source = quoted(bank) + " --password bench --table questions";
    // A dump into a file of its own, `stem` and the format's name.
    const auto dump = [&](std::string name, const std::string& program, const std::string& stem,
                          const std::string& format) {
        const fs::path output = dir / (stem + "." + format);
        return contender(std::move(name),
                         program + " dump " + source + (format == "csv" ? " --format csv" : "") +
                             " > " + quoted(output),
                         output);
    };
    Figures figures{rows, fs::file_size(bank) / 1048576.0, {}};
    figures.contenders = {
        dump("dump tsv", tool, "out", "tsv"),
        dump("dump csv", tool, "out", "csv"),
        contender("mdb-export",
                  "mdb-export " + quoted(bank) + " questions > " + quoted(dir / "peer.csv"),
                  dir / "peer.csv"),
        contender("create",
                  tool + " create " + quoted(dir / "new.mdb") + " " + quoted(dir / "out.tsv") +
                      " --password bench --force > /dev/null",
                  dir / "new.mdb"),
    };
    for (std::size_t i = 0; i < others.size(); ++i) {
        const std::string program = quoted(fs::path(others[i].program));
        const std::string stem = "other" + std::to_string(i);
        for (const std::string format : {"tsv", "csv"}) {
            figures.contenders.push_back(
                dump(others[i].name + " " + format, program, stem, format));
        }
    }
    for (int round = -1; round < runs; ++round) {  // round -1 warms the page cache
        // Each round starts with another contender, so that none always follows the same one.
        const std::size_t count = figures.contenders.size();
        for (std::size_t k = 0; k < count; ++k) {
            Contender& c = figures.contenders[(k + static_cast<std::size_t>(round + 1)) % count];
            std::error_code absent;
            fs::remove(c.output, absent);
            const Measure m = run(c.command);
            if (round < 0) continue;
            c.wallMs.push_back(m.wallMs);
            c.cpuMs.push_back(m.cpuMs);
            c.peakMiB.push_back(m.peakMiB);
        }
    }
    return figures;
}

// The median of contender a's times over contender b's, and the median of each round's own
// ratio, which a load that drifts between rounds disturbs less.
struct Ratio {
    double ofMedians;
    double ofRounds;
};

Ratio ratio(const Contender& a, const Contender& b, bool cpu) {
    const auto& x = cpu ? a.cpuMs : a.wallMs;
    const auto& y = cpu ? b.cpuMs : b.wallMs;
    std::vector<double> rounds;
    for (std::size_t i = 0; i < x.size(); ++i) rounds.push_back(x[i] / y[i]);
    return {median(x) / median(y), median(rounds)};
}

void printRatio(const Contender& a, const Contender& b, const char* target) {
    const Ratio wall = ratio(a, b, false);
    const Ratio cpu = ratio(a, b, true);
    std::printf("  %-12s / %-12s %.2fx wall (%.2fx by round) %.2fx cpu (%.2fx)%s\n", a.name.c_str(),
                b.name.c_str(), wall.ofMedians, wall.ofRounds, cpu.ofMedians, cpu.ofRounds, target);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    std::vector<OtherTool> others;
    int runs = 5;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string next = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--rows" && i + 1 < argc) {
            sizes.push_back(std::stoul(argv[++i]));
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::stoi(argv[++i]));
        } else if (arg == "--keep") {
            keep = true;
        } else if (arg == "--against" && next.find('=') != std::string::npos) {
            others.push_back({next.substr(0, next.find('=')), next.substr(next.find('=') + 1)});
            ++i;
        } else {
            std::cerr << "usage: bank_tool_bench [--rows N]... [--runs N] [--keep] "
                         "[--against NAME=PROGRAM]...\n";
            return 2;
        }
    }
    if (sizes.empty()) sizes = {100000, 1000000};

    const fs::path dir = fs::temp_directory_path() / "varnelo-bank-bench";
    fs::create_directories(dir);
    std::vector<Figures> all;
    for (const std::size_t rows : sizes) all.push_back(measure(dir, rows, runs, others));

    std::printf("median of %d runs, whole processes (wall / cpu ms, peak resident MiB):\n", runs);
    for (const Figures& f : all) {
        const auto& c = f.contenders;
        std::printf("\n%zu questions, bank %.1f MiB\n", f.rows, f.bankMiB);
        for (const Contender& one : c) {
            std::printf("  %-12s %9.1f ms %9.1f ms cpu %8.1f MiB = %.2fx the bank\n",
                        one.name.c_str(), median(one.wallMs), median(one.cpuMs),
                        median(one.peakMiB), median(one.peakMiB) / f.bankMiB);
        }
        printRatio(c[kDumpTsv], c[kMdbExport], "   (target <= 0.2x)");
        printRatio(c[kDumpCsv], c[kMdbExport], "   (target <= 0.2x)");
        if (!others.empty()) {
            const char* target = "   (target <= 1.1x)";
            for (std::size_t i = kOwnContenders + 2; i < c.size(); i += 2) {
                printRatio(c[i], c[kOwnContenders], "");
                printRatio(c[i + 1], c[kOwnContenders + 1], "");
            }
            printRatio(c[kDumpTsv], c[kOwnContenders], target);
            printRatio(c[kDumpCsv], c[kOwnContenders + 1], target);
        }
        std::printf("  dump peak / bank       %.2fx   (target <= 1.3x)\n",
                    median(c[kDumpTsv].peakMiB) / f.bankMiB);
        std::printf("  create peak / bank     %.2fx   (target <= 2x)\n",
                    median(c[kCreate].peakMiB) / f.bankMiB);
    }
    if (all.size() > 1) {
        const Figures& a = all.front();
        const Figures& b = all.back();
        const double scale = static_cast<double>(b.rows) / a.rows;
        std::printf("\ntime per question at %zu against %zu questions (1.00 is linear growth):\n",
                    b.rows, a.rows);
        for (std::size_t c = 0; c < a.contenders.size(); ++c) {
            std::printf("  %-12s %.2f wall, %.2f cpu\n", a.contenders[c].name.c_str(),
                        median(b.contenders[c].wallMs) / median(a.contenders[c].wallMs) / scale,
                        median(b.contenders[c].cpuMs) / median(a.contenders[c].cpuMs) / scale);
        }
    }
    if (!keep) fs::remove_all(dir);
    return 0;
}
