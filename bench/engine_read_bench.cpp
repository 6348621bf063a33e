// How fast our engine reads a large bank compared with the two independent readers and with
// plain cat, and how much memory the read takes.
//
//   engine_read_bench [--rows N] [--runs N] [--keep]
//
// Makes a bank of N questions (default 100 000, about 35 Chinese characters each) with our
// writer, then times, alternating, whole processes: our engine reading every row into memory
// (this program in its --read mode), mdb-export, mdb-reader under node, cat, and this program
// merely copying the file into memory (--floor: the least a reader that keeps the table must
// do, with our own start-up). Prints the median of each, the ratios, and the peak memory of our
// read above the process baseline.

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_file.h"
#include "bench/bench_text.h"
#include "engine/jet_database.h"
#include "engine/jet_writer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char16_t kPassword[] = u"bench";

long peakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

jet::NewTable makeBank(std::size_t rows) {
    jet::NewTable table{u"questions",
                        {{u"ID", jet::ColumnType::Long},
                         {u"QUESTION", jet::ColumnType::Memo},
                         {u"ANSWER", jet::ColumnType::Memo}},
                        {}};
    TextMaker maker;
    table.rows.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        table.rows.push_back({jet::Value(static_cast<std::int64_t>(i + 1)),
                              jet::Value(maker.cjk(30 + maker.next() % 11)),
                              jet::Value(maker.cjk(5 + maker.next() % 16))});
    }
    return table;
}

// --read mode: one read of the whole table;
// prints milliseconds, rows, and the peak memory growth in KiB.
int readOnce(const std::string& file) {
    const long baseline = peakRssKiB();
    const auto start = Clock::now();
    const jet::Database database = jet::Database::open(file, kPassword);
    const jet::Table table = database.readTable(u"questions");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.3f %zu %ld\n", ms, table.rowCount(), peakRssKiB() - baseline);
    return 0;
}

// --floor mode: what any reader that keeps a table in memory must do at least, in the same
// program with the same start-up: read the whole file in the engine's 64 KB blocks and copy
// every byte into fresh memory. Prints the bytes kept.
int copyFloor(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    in.rdbuf()->pubsetbuf(nullptr, 0);
    const std::size_t size = fs::file_size(file);
    std::vector<char> block(64 * 1024);
    std::unique_ptr<char[]> kept(new char[size]);
    std::size_t used = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        std::memcpy(kept.get() + used, block.data(), std::min(n, size - used));
        used += std::min(n, size - used);
    }
    std::printf("%zu\n", used);
    return used == size ? 0 : 1;
}

double childrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Wall time and CPU time (user + system, the shell included) of one command. On a busy
// machine the CPU time is the steadier figure.
struct Timing {
    double wallMs;
    double cpuMs;
};

Timing timeCommand(const std::string& command) {
    const double cpuBefore = childrenCpuMs();
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (status != 0) {
        std::cerr << "failed: " << command << "\n";
        std::exit(1);
    }
    return {ms, childrenCpuMs() - cpuBefore};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

int main(int argc, char** argv) {
    std::size_t rows = 100000;
    int runs = 7;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--read" && i + 1 < argc) return readOnce(argv[i + 1]);
        if (arg == "--floor" && i + 1 < argc) return copyFloor(argv[i + 1]);
        if (arg == "--rows" && i + 1 < argc)
            rows = std::stoul(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::stoi(argv[++i]));
        else if (arg == "--keep")
            keep = true;
        else {
            std::cerr << "usage: engine_read_bench [--rows N] [--runs N] [--keep]\n";
            return 2;
        }
    }

    const fs::path dir = fs::temp_directory_path() / "varnelo-bench";
    fs::create_directories(dir);
    const fs::path bank = dir / "bank.mdb";
    const fs::path readerOut = dir / "read.txt";
    {
        const auto start = Clock::now();
        jet::WriteOptions options;
        options.password = kPassword;
        writeBenchFile(bank, jet::buildDatabase(makeBank(rows), options));
        std::printf("wrote %zu questions in %.0f ms: %s, %.1f MB\n", rows,
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                    bank.c_str(), fs::file_size(bank) / 1e6);
    }

    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string file = quoted(bank.string());
    struct Contender {
        const char* name;
        std::string command;
        std::vector<double> wallMs;
        std::vector<double> cpuMs;
    };
    std::vector<Contender> contenders = {
        {"engine", quoted(self) + " --read " + file + " > " + quoted(readerOut.string()), {}, {}},
        {"mdb-export", "mdb-export " + file + " questions > /dev/null", {}, {}},
        {"mdb-reader",
         "node " + quoted(VARNELO_BENCH_MDB_READER_SCRIPT) + " " + quoted(VARNELO_PEERS_DIR) + " " +
             file + " questions > /dev/null",
         {},
         {}},
        {"cat", "cat " + file + " > /dev/null", {}, {}},
        {"copy floor", quoted(self) + " --floor " + file + " > /dev/null", {}, {}},
    };
    std::vector<double> inProcessMs;
    long peakKiB = 0;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the page cache and node
        for (Contender& c : contenders) {
            const Timing timing = timeCommand(c.command);
            if (run < 0) continue;
            c.wallMs.push_back(timing.wallMs);
            c.cpuMs.push_back(timing.cpuMs);
            if (std::string(c.name) == "engine") {
                double readMs = 0;
                std::size_t readRows = 0;
                long growth = 0;
                if (FILE* f = std::fopen(readerOut.c_str(), "r")) {
                    if (std::fscanf(f, "%lf %zu %ld", &readMs, &readRows, &growth) != 3)
                        readRows = 0;
                    std::fclose(f);
                }
                if (readRows != rows) {
                    std::cerr << "engine read " << readRows << " rows, expected " << rows << "\n";
                    return 1;
                }
                inProcessMs.push_back(readMs);
                peakKiB = std::max(peakKiB, growth);
            }
        }
    }

    std::printf("\nmedian of %d runs, whole processes:        wall         cpu\n", runs);
    for (const Contender& c : contenders) {
        std::printf("  %-11s %24.1f ms %8.1f ms\n", c.name, median(c.wallMs), median(c.cpuMs));
    }
    std::printf("  engine read alone (in process, no start-up): %.1f ms wall\n",
                median(inProcessMs));
    const auto ratio = [&](std::size_t a, std::size_t b, bool cpu) {
        return cpu ? median(contenders[a].cpuMs) / median(contenders[b].cpuMs)
                   : median(contenders[a].wallMs) / median(contenders[b].wallMs);
    };
    std::printf("\nratios:                     wall      cpu\n");
    std::printf("  mdb-export / engine  %8.1fx %8.1fx   (target >= 10x)\n", ratio(1, 0, false),
                ratio(1, 0, true));
    std::printf("  mdb-reader / engine  %8.1fx %8.1fx\n", ratio(2, 0, false), ratio(2, 0, true));
    std::printf("  engine / cat         %8.1fx %8.1fx   (target <= 3x)\n", ratio(0, 3, false),
                ratio(0, 3, true));
    std::printf(
        "  copy floor / cat     %8.1fx %8.1fx   (this program reading the file into memory)\n",
        ratio(4, 3, false), ratio(4, 3, true));
    const double fileMiB = fs::file_size(bank) / 1048576.0;
    std::printf(
        "\nmemory: peak growth of the engine read %.1f MiB for a %.1f MiB file = %.2fx"
        "   (target <= 2x)\n",
        peakKiB / 1024.0, fileMiB, peakKiB / 1024.0 / fileMiB);
    if (!keep) fs::remove_all(dir);
    return 0;
}
