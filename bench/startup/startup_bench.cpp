// Start-up figure of the window: time from process start to the first paint of the main window
// (offscreen) with the shipped bank, with each anthology bank of BIN_DIR/banks (each held to the
// shipped bank's limit) and with a large bank (100,000 questions unless QUESTIONS says
// otherwise), each against a bare Qt window of the same size measured in the same run, and each
// process's peak memory; then, from separate runs, the time to the first frame drawn.
//   startup_bench BIN_DIR [ROUNDS] [QUESTIONS]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "large_bank.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    double ms = 0;       // to the first paint
    double frameMs = 0;  // to the first frame drawn
    double peakMiB = 0;
    double framePeakMiB = 0;
};

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Starts `program` with the start stamp as first argument and reads its one line of output:
// the time to the first paint and the peak memory, both as the process itself saw them.
Run Measure(const fs::path& program, const std::vector<std::string>& extra) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const long long start = MonotonicNs();
    const std::string stamp = std::to_string(start);
    std::vector<char*> args{const_cast<char*>(program.c_str()), const_cast<char*>(stamp.c_str())};
    for (const std::string& arg : extra) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    long long ns = 0;
    long long frameNs = 0;
    long kib = 0;
    long frameKib = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(),
                    "first-paint-ns %lld first-frame-ns %lld peak-kib %ld frame-peak-kib %ld", &ns,
                    &frameNs, &kib, &frameKib) != 4) {
        std::fprintf(stderr, "%s failed (status %d): %s\n", program.c_str(), status,
                     output.c_str());
        std::exit(1);
    }
    return {ns / 1e6, frameNs / 1e6, kib / 1024.0, frameKib / 1024.0};
}

// Runs the measurements of one round, each round starting one further along the list, so that
// none of them always follows the same one: a process that ends frees its memory, and how
// costly that memory is for the next process to take up again changes with what ran just
// before.
void InTurn(int round, const std::vector<std::function<void()>>& measurements) {
    const std::size_t count = measurements.size();
    for (std::size_t turn = 0; turn < count; ++turn) {
        measurements[(static_cast<std::size_t>(round) + turn) % count]();
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_bench BIN_DIR [ROUNDS] [QUESTIONS]\n");
        return 2;
    }
    const fs::path bin = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const int questions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100000;
    const std::string questionsText = std::to_string(questions);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"})
        unsetenv(name);

    const fs::path largeFolder =
        fs::temp_directory_path() / ("varnelo-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(largeFolder / "runtime");
    // Qt wants a private runtime folder; without one it warns on every start.
    fs::permissions(largeFolder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (largeFolder / "runtime").c_str(), 1);
    MakeLargeBank(largeFolder, questions);
    // Every run dresses the window as shipped: the icon and the background picture beside the bank.
    const auto dress = [&](const fs::path& folder) {
        for (const char* side : {"Quillmere.ico", "bg_poetry.bmp"}) {
            if (fs::exists(bin / side)) fs::copy_file(bin / side, folder / side);
        }
    };
    dress(largeFolder);
    // Each anthology bank in a folder of its own, as the bank beside the program.
    struct Anthology {
        std::string name;
        fs::path folder;
        std::vector<double> ratios;
    };
    std::vector<Anthology> anthologies;
    if (fs::is_directory(bin / "banks")) {
        for (const fs::directory_entry& entry : fs::directory_iterator(bin / "banks")) {
            if (entry.path().extension() != ".mdb") continue;
            const fs::path folder = largeFolder / "anthologies" / entry.path().stem();
            fs::create_directories(folder);
            fs::copy_file(entry.path(), folder / "db21.mdb");
            dress(folder);
            anthologies.push_back({entry.path().stem().string(), folder, {}});
        }
    }
    std::sort(anthologies.begin(), anthologies.end(),
              [](const Anthology& a, const Anthology& b) { return a.name < b.name; });
    const double largeFileMiB = fs::file_size(largeFolder / "db21.mdb") / 1048576.0;
    std::printf("large bank: %d questions, %.1f MiB\n", questions, largeFileMiB);

    const fs::path bare = bin / "bare_window_probe";
    const fs::path probe = bin / "varnelo_startup_probe";
    std::vector<double> bareMs, shippedMs, largeMs, recordsMs, bareMem, shippedMem, largeMem,
        recordsMem;
    // Each round's own ratios: the four runs of a round lie within a fraction of a second, so
    // a slower or faster minute of the machine moves both sides of a round's ratio together.
    std::vector<double> shippedRatios, largeRatios, recordsRatios;
    Measure(bare, {});  // warm the page cache and the font cache
    Measure(probe, {bin.string()});
    for (int round = 0; round < rounds; ++round) {
        Run b, s, l, r;
        std::vector<Run> a(anthologies.size());
        std::vector<std::function<void()>> measurements{
            [&] { b = Measure(bare, {}); }, [&] { s = Measure(probe, {bin.string()}); },
            [&] { l = Measure(probe, {largeFolder.string()}); },
            [&] { r = Measure(bare, {questionsText}); }};
        for (std::size_t i = 0; i < anthologies.size(); ++i) {
            measurements.push_back(
                [&, i] { a[i] = Measure(probe, {anthologies[i].folder.string()}); });
        }
        InTurn(round, measurements);
        for (std::size_t i = 0; i < anthologies.size(); ++i) {
            anthologies[i].ratios.push_back(a[i].ms / b.ms);
        }
        bareMs.push_back(b.ms), bareMem.push_back(b.peakMiB);
        shippedMs.push_back(s.ms), shippedMem.push_back(s.peakMiB);
        largeMs.push_back(l.ms), largeMem.push_back(l.peakMiB);
        recordsMs.push_back(r.ms), recordsMem.push_back(r.peakMiB);
        shippedRatios.push_back(s.ms / b.ms), largeRatios.push_back(l.ms / b.ms);
        recordsRatios.push_back(r.ms / b.ms);
    }
    // The first frame, in runs of their own.
    setenv("VARNELO_FIRST_FRAME", "1", 1);
    std::vector<double> bareFrame, shippedFrame, largeFrame, bareFrameMem, shippedFrameMem,
        largeFrameMem;
    for (int round = 0; round < rounds; ++round) {
        Run b, s, l;
        InTurn(round, {[&] { b = Measure(bare, {}); }, [&] { s = Measure(probe, {bin.string()}); },
                       [&] { l = Measure(probe, {largeFolder.string()}); }});
        bareFrame.push_back(b.frameMs), bareFrameMem.push_back(b.framePeakMiB);
        shippedFrame.push_back(s.frameMs), shippedFrameMem.push_back(s.framePeakMiB);
        largeFrame.push_back(l.frameMs), largeFrameMem.push_back(l.framePeakMiB);
    }
    unsetenv("VARNELO_FIRST_FRAME");
    fs::remove_all(largeFolder);

    const double floor = Median(bareMs);
    std::printf("medians of %d rounds, process start to first paint (offscreen):\n", rounds);
    std::printf("  bare Qt window     %8.1f ms   peak %6.1f MiB\n", floor, Median(bareMem));
    const double floorMem = Median(bareMem);
    std::printf(
        "  shipped bank       %8.1f ms   peak %6.1f MiB   time ratio %.2f (target <= 1.3)"
        "   memory ratio %.2f\n",
        Median(shippedMs), Median(shippedMem), Median(shippedMs) / floor,
        Median(shippedMem) / floorMem);
    std::printf(
        "  large bank         %8.1f ms   peak %6.1f MiB   time ratio %.2f   memory ratio %.2f\n"
        "                     memory above the bare window %.1f MiB = %.2f x the file\n",
        Median(largeMs), Median(largeMem), Median(largeMs) / floor, Median(largeMem) / floorMem,
        Median(largeMem) - floorMem, (Median(largeMem) - floorMem) / largeFileMiB);
    std::printf(
        "  bare window keeping as many records built in memory, no file:\n"
        "                     %8.1f ms   peak %6.1f MiB   time ratio %.2f (the large bank's "
        "floor)\n",
        Median(recordsMs), Median(recordsMem), Median(recordsMs) / floor);
    std::printf(
        "  median of the rounds' own time ratios: shipped %.2f, large bank %.2f, "
        "floor %.2f\n",
        Median(shippedRatios), Median(largeRatios), Median(recordsRatios));
    for (const Anthology& anthology : anthologies) {
        std::printf("  %-18s median of the rounds' own time ratios %.2f (target <= 1.3)\n",
                    anthology.name.c_str(), Median(anthology.ratios));
    }
    // The first frame adds the drawing itself: for the window, the picture and the texts of its
    // labels, and with them the font system's start-up (font configuration, the Kai face, its
    // glyphs), which a bare window that draws no text never pays.
    const double bareFrameMs = Median(bareFrame);
    std::printf("medians of %d more rounds, process start to the first frame drawn:\n", rounds);
    std::printf("  bare Qt window     %8.1f ms   peak %6.1f MiB\n", bareFrameMs,
                Median(bareFrameMem));
    std::printf("  shipped bank       %8.1f ms   peak %6.1f MiB   time ratio %.2f\n",
                Median(shippedFrame), Median(shippedFrameMem), Median(shippedFrame) / bareFrameMs);
    std::printf("  large bank         %8.1f ms   peak %6.1f MiB   time ratio %.2f\n",
                Median(largeFrame), Median(largeFrameMem), Median(largeFrame) / bareFrameMs);
    return 0;
}
