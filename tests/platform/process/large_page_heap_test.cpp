// After the heap set-up, a block as large as a big bank's texts lies wholly in memory the system
// was asked to back with large pages, and freed memory is used again rather than handed back.
// Wherever in its large page the heap happens to start, all of that memory is backed by large
// pages once written.

#include "platform/process/large_page_heap.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The line starting with `name` ("VmFlags:", "Rss:") of the mapping that holds `address`, from
// /proc/self/smaps; empty when there is none.
std::string mappingLine(const void* address, const std::string& name) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
        } else if (inside && line.rfind(name, 0) == 0) {
            return line;
        }
    }
    return {};
}

std::string mappingFlags(const void* address) { return mappingLine(address, "VmFlags:"); }

bool kernelHasLargePages() {
    return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

TEST(LargePageHeap, BigBlocksComeFromAdvisedMemoryAndAreReused) {
    if (!platform::LargePageHeapSupported()) GTEST_SKIP() << "no heap setting on this platform";
    if (!kernelHasLargePages()) GTEST_SKIP() << "the kernel has no large pages for ordinary memory";
    platform::UseLargePagesForHeap();
    platform::UseLargePagesForHeap();  // a second call changes nothing

    constexpr std::size_t kBlock = 16u << 20;
    char* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
    // All of it, its first page too: the heap's first large page lies before the advised region.
    for (const char* at : {block, block + kBlock / 2, block + kBlock - 1}) {
        const std::string flags = mappingFlags(at);
        EXPECT_NE(flags.find(" hg"), std::string::npos) << "offset " << at - block << ": " << flags;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);

    char* again = static_cast<char*>(std::malloc(kBlock));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again), first)
        << "freed memory went back to the system";
    std::free(again);
}

#if defined(__GLIBC__)

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// A number from a "Name:   N kB" line of /proc/self/smaps for the mapping holding `address`.
long long mappingKilobytes(const void* address, const std::string& name) {
    const std::string line = mappingLine(address, name + ":");
    return line.empty() ? -1 : std::stoll(line.substr(name.size() + 1));
}

long long largePageFallbacks() {
    std::ifstream vmstat("/proc/vmstat");
    std::string name;
    long long value = 0;
    while (vmstat >> name >> value) {
        if (name == "thp_fault_fallback") return value;
    }
    return 0;
}

// Run in a child process of its own, as the set-up happens once in a process: moves the heap's
// free top block to start at `sixteenths`/16 of a large page (the start address is random from run
// to run), sets the heap up, writes a big block and exits 0 when every resident page of the
// advised memory is a large one.
[[noreturn]] void writeBigBlockWithHeapStartingAt(int sixteenths) {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the filler below comes from the heap
    const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t top = start - mallinfo2().keepcost;
    std::uintptr_t target = (top & ~(kLargePage - 1)) + kLargePage / 16 * sixteenths;
    if (target < top + 64) target += kLargePage;
    void* volatile filler = std::malloc(target - top - 8);  // kept: it holds the top in place
    (void)filler;
    const long long fallbacksBefore = largePageFallbacks();

    platform::UseLargePagesForHeap();
    constexpr std::size_t kBlock = 16u << 20;
    char* block = static_cast<char*>(std::malloc(kBlock));
    std::memset(block, 1, kBlock);
    const long long resident = mappingKilobytes(block, "Rss");
    const long long large = mappingKilobytes(block, "AnonHugePages");
    if (largePageFallbacks() != fallbacksBefore) std::_Exit(0);  // the system had none to give
    if (resident != large) {
        std::fprintf(stderr, "resident %lld kB, of it in large pages %lld kB\n", resident, large);
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(LargePageHeapDeathTest, AdvisedMemoryIsAllLargePagesWhereverTheHeapStarts) {
    if (!platform::LargePageHeapSupported()) GTEST_SKIP() << "no heap setting on this platform";
    if (!kernelHasLargePages()) GTEST_SKIP() << "the kernel has no large pages for ordinary memory";
    // The start of a large page, the middle, and near and at its end: once the heap started in
    // the second half of a large page, its first advised large page was written before the advice.
    for (const int sixteenths : {0, 8, 12, 15}) {
        SCOPED_TRACE(sixteenths);
        EXPECT_EXIT(writeBigBlockWithHeapStartingAt(sixteenths), testing::ExitedWithCode(0), "");
    }
}

#endif

}  // namespace
