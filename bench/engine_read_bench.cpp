// How fast our engine reads a large bank compared with the two independent readers and with
// plain cat, and how much memory the read takes; and what encryption costs.
//
//   engine_read_bench [--rows N] [--runs N] [--keep]
//
// Makes a bank of N questions (default 100 000, about 35 Chinese characters each) with our
// writer, then times, alternating, whole processes: our engine reading every row into memory
// (this program in its --read mode), mdb-export, mdb-reader under node, cat, and this program
// merely copying the file into memory (--floor: the least a reader that keeps the table must
// do, with our own start-up). Prints the median of each, the ratios, and the peak memory of our
// read above the process baseline.
//
// The same bank as an ACE file, plain and encrypted as Access 2010-365 encrypt (agile: AES-256,
// SHA-512, 100 000 hash rounds; by the tests' encrypting sink), is read by our engine and the
// encrypted one by mdb-reader. The key derivation, a fixed cost of every open, is timed on its
// own and reported beside the encrypted read.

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
#include "engine/crypt/page_cipher.h"
#include "engine/jet_database.h"
#include "engine/jet_writer.h"
#include "engine/read/read_header.h"
#include "engine/text/utf8_text.h"
#include "tests/engine/encrypting_sink.h"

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

// The encrypted bank's encryption: what Access 2010-365 write.
jettest::Encryption benchEncryption() {
    jettest::Encryption encryption;
    encryption.scheme = jettest::Scheme::Agile;
    encryption.keyBits = 256;
    encryption.hash = crypto::HashAlgorithm::Sha512;
    encryption.spinCount = 100000;
    encryption.password = kPassword;
    return encryption;
}

// Wall time and CPU time (user + system) of one piece of work. On a busy machine the CPU time is
// the steadier figure.
struct Timing {
    double wallMs;
    double cpuMs;
};

double cpuMs(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// --read mode: one read of the whole table; prints milliseconds of wall and CPU time, rows, and
// the peak memory growth in KiB.
int readOnce(const std::string& file) {
    const long baseline = peakRssKiB();
    const double cpuBefore = cpuMs(RUSAGE_SELF);
    const auto start = Clock::now();
    const jet::Database database = jet::Database::open(file, kPassword);
    const jet::Table table = database.readTable(u"questions");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.3f %.3f %zu %ld\n", ms, cpuMs(RUSAGE_SELF) - cpuBefore, table.rowCount(),
                peakRssKiB() - baseline);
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

double childrenCpuMs() { return cpuMs(RUSAGE_CHILDREN); }

// The Timing of one command, the shell included.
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

// The two costs of encryption, in process: the key derivation (reading the encryption header,
// deriving the keys and checking the password, as every open of the file does) and the
// decryption of every page of the file once. Medians of `runs`.
struct EncryptionCost {
    Timing derive;
    Timing decrypt;
};

EncryptionCost encryptionCost(const std::vector<std::uint8_t>& image, int runs) {
    const jet::read::DatabaseHeader header = jet::read::readHeader(image);
    const std::size_t pageSize = header.format->pageSize;
    const std::vector<std::uint8_t> page0 =
        jet::read::plainHeaderPage(std::span(image).first(pageSize), *header.format);
    std::vector<double> deriveWall, deriveCpu, decryptWall, decryptCpu;
    for (int run = 0; run < runs; ++run) {
        double cpuBefore = cpuMs(RUSAGE_SELF);
        auto start = Clock::now();
        const auto cipher = jet::crypt::openPageCipher(page0, kPassword);
        deriveWall.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        deriveCpu.push_back(cpuMs(RUSAGE_SELF) - cpuBefore);
        if (!cipher) std::exit(1);

        std::vector<std::uint8_t> pages = image;
        cpuBefore = cpuMs(RUSAGE_SELF);
        start = Clock::now();
        for (std::size_t page = 1; page < pages.size() / pageSize; ++page) {
            cipher->decryptPage(static_cast<std::uint32_t>(page),
                                std::span(pages).subspan(page * pageSize, pageSize));
        }
        decryptWall.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        decryptCpu.push_back(cpuMs(RUSAGE_SELF) - cpuBefore);
    }
    return {{median(deriveWall), median(deriveCpu)}, {median(decryptWall), median(decryptCpu)}};
}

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
    const fs::path aceBank = dir / "bank.accdb";
    const fs::path agileBank = dir / "bank-agile.accdb";
    const fs::path readerOut = dir / "read.txt";
    const fs::path aceOut = dir / "read-ace.txt";
    const fs::path agileOut = dir / "read-agile.txt";
    EncryptionCost cost{};
    {
        const auto start = Clock::now();
        const jet::NewTable table = makeBank(rows);
        jet::WriteOptions options;
        options.password = kPassword;
        writeBenchFile(bank, jet::buildDatabase(table, options));
        std::printf("wrote %zu questions in %.0f ms: %s, %.1f MB\n", rows,
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                    bank.c_str(), fs::file_size(bank) / 1e6);
        jet::WriteOptions aceOptions;
        aceOptions.version = 3;
        const std::vector<std::uint8_t> ace = jet::buildDatabase(table, aceOptions);
        writeBenchFile(aceBank, ace);
        const std::vector<std::uint8_t> agile = jettest::encryptImage(ace, benchEncryption());
        writeBenchFile(agileBank, agile);
        cost = encryptionCost(agile, runs);
    }

    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string file = quoted(bank.string());
    const std::string aceFile = quoted(aceBank.string());
    const std::string agileFile = quoted(agileBank.string());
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
        {"engine ace",
         quoted(self) + " --read " + aceFile + " > " + quoted(aceOut.string()),
         {},
         {}},
        {"engine agile",
         quoted(self) + " --read " + agileFile + " > " + quoted(agileOut.string()),
         {},
         {}},
        {"mdb-r. agile",
         "node " + quoted(VARNELO_BENCH_MDB_READER_SCRIPT) + " " + quoted(VARNELO_PEERS_DIR) + " " +
             agileFile + " questions " + quoted(jet::utf8FromUtf16(kPassword)) + " > /dev/null",
         {},
         {}},
    };
    std::vector<double> inProcessMs, ignoredCpu, aceMs, aceCpuMs, agileMs, agileCpuMs;
    long peakKiB = 0;
    for (int run = -1; run < runs; ++run) {  // run -1 warms the page cache and node
        for (Contender& c : contenders) {
            const Timing timing = timeCommand(c.command);
            if (run < 0) continue;
            c.wallMs.push_back(timing.wallMs);
            c.cpuMs.push_back(timing.cpuMs);
            // The in-process figures the --read runs wrote: milliseconds, rows, memory growth.
            const auto readReport = [&](const fs::path& out, std::vector<double>& ms,
                                        std::vector<double>& cpu) {
                double readMs = 0, readCpuMs = 0;
                std::size_t readRows = 0;
                long growth = 0;
                if (FILE* f = std::fopen(out.c_str(), "r")) {
                    if (std::fscanf(f, "%lf %lf %zu %ld", &readMs, &readCpuMs, &readRows,
                                    &growth) != 4)
                        readRows = 0;
                    std::fclose(f);
                }
                if (readRows != rows) {
                    std::cerr << c.name << " read " << readRows << " rows, expected " << rows
                              << "\n";
                    std::exit(1);
                }
                ms.push_back(readMs);
                cpu.push_back(readCpuMs);
                return growth;
            };
            const std::string name = c.name;
            if (name == "engine")
                peakKiB = std::max(peakKiB, readReport(readerOut, inProcessMs, ignoredCpu));
            if (name == "engine ace") readReport(aceOut, aceMs, aceCpuMs);
            if (name == "engine agile") readReport(agileOut, agileMs, agileCpuMs);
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

    // Encryption: the agile read without the key derivation against the plain ACE read.
    const double aceWall = median(contenders[5].wallMs), agileWall = median(contenders[6].wallMs);
    const double aceCpu = median(contenders[5].cpuMs), agileCpu = median(contenders[6].cpuMs);
    std::printf("\nencryption (agile AES-256, SHA-512, 100 000 rounds):\n");
    const Timing& derive = cost.derive;
    std::printf("  key derivation, a fixed cost of every open: %.1f ms wall, %.1f ms cpu\n",
                derive.wallMs, derive.cpuMs);
    std::printf(
        "  decrypting every page once: %.1f ms wall, %.1f ms cpu (%.0f MB/s); plain read"
        " + that = %.2fx the plain read (cpu, in process)\n",
        cost.decrypt.wallMs, cost.decrypt.cpuMs,
        fs::file_size(agileBank) / 1e3 / cost.decrypt.wallMs,
        (median(aceCpuMs) + cost.decrypt.cpuMs) / median(aceCpuMs));
    const auto inProcess = [&](const char* what, double plain, double encrypted,
                               double derivation) {
        std::printf(
            "  in process, %s: plain .accdb %.1f ms, encrypted %.1f ms, minus derivation %.1f ms"
            " = %.2fx plain   (target <= 1.5x)\n",
            what, plain, encrypted, encrypted - derivation, (encrypted - derivation) / plain);
    };
    inProcess("wall", median(aceMs), median(agileMs), derive.wallMs);
    inProcess("cpu ", median(aceCpuMs), median(agileCpuMs), derive.cpuMs);
    std::printf("  encrypted / plain, whole processes  %6.2fx wall %6.2fx cpu\n",
                agileWall / aceWall, agileCpu / aceCpu);
    std::printf(
        "  (encrypted - derivation) / plain     %6.2fx wall %6.2fx cpu   (target <= 1.5x)\n",
        (agileWall - derive.wallMs) / aceWall, (agileCpu - derive.cpuMs) / aceCpu);
    std::printf("  mdb-reader agile / engine agile     %6.1fx wall %6.1fx cpu\n",
                ratio(7, 6, false), ratio(7, 6, true));
    const double fileMiB = fs::file_size(bank) / 1048576.0;
    std::printf(
        "\nmemory: peak growth of the engine read %.1f MiB for a %.1f MiB file = %.2fx"
        "   (target <= 2x)\n",
        peakKiB / 1024.0, fileMiB, peakKiB / 1024.0 / fileMiB);
    if (!keep) fs::remove_all(dir);
    return 0;
}
