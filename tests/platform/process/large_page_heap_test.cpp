// After the heap set-up, a block as large as a big bank's texts lies wholly in memory the system
// was asked to back with large pages, and freed memory is used again rather than handed back.

#include "platform/process/large_page_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The VmFlags line of the mapping that holds `address`, from /proc/self/smaps.
std::string mappingFlags(const void* address) {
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
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

TEST(LargePageHeap, BigBlocksComeFromAdvisedMemoryAndAreReused) {
    if (!platform::LargePageHeapSupported()) GTEST_SKIP() << "no heap setting on this platform";
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
        GTEST_SKIP() << "the kernel has no large pages for ordinary memory";
    }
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

}  // namespace
