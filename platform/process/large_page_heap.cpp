#include "platform/process/large_page_heap.h"

#include <cstdint>

// Under AddressSanitizer the sanitizer's allocator replaces the C library's, which takes none
// of these settings.
#if defined(__SANITIZE_ADDRESS__)
#define VARNELO_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNELO_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__linux__) && defined(__GLIBC__) && UINTPTR_MAX > 0xFFFFFFFFu && \
    !defined(VARNELO_OWN_ALLOCATOR)
#define VARNELO_LARGE_PAGE_HEAP 1
#endif

#if defined(VARNELO_LARGE_PAGE_HEAP)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace platform {

#if defined(VARNELO_LARGE_PAGE_HEAP)

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// Blocks up to this size come from the heap instead of a fresh mapping of their own (glibc's
// ceiling for the setting); the bank's decoded texts are one such block.
constexpr int kMapThreshold = 32 << 20;
// The heap grows in steps this large, so that the region advised below covers what start-up
// allocates; it is address space, not memory, until written.
constexpr int kGrowthStep = 128 << 20;
// Freed memory stays with the process for reuse instead of going back and faulting in again.
constexpr int kTrimThreshold = 512 << 20;
// Room kept between the block that grows the heap and the first advised page, for the block's
// and the top block's headers.
constexpr std::uintptr_t kGrowthSlack = 256;

// The heap's first large page is partly in use already and lies outside the advised region:
// every block placed there is backed by small pages, and a big block starting there (a bank's
// texts) would take up to 2 MiB of small-page faults. A block kept for good fills that page up
// to the boundary, so that what is allocated next starts in advised memory. It is address
// space only: nothing but its header is ever written.
void* volatile keptFill = nullptr;  // volatile: kept though never read

// Where the heap's free top block starts: it runs to the end of the heap, and the C library
// reports its size. Blocks too big for the small-block caches come from there.
std::uintptr_t heapTop() {
    return reinterpret_cast<std::uintptr_t>(sbrk(0)) - mallinfo2().keepcost;
}

void fillUpToBoundary(std::uintptr_t boundary) {
    const std::uintptr_t top = heapTop();
    // The block's size plus its 16-byte header ends at or just past the boundary.
    if (top < boundary) keptFill = std::malloc(boundary - top + 16);
}

}  // namespace

bool LargePageHeapSupported() { return true; }

void UseLargePagesForHeap() {
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TOP_PAD, kGrowthStep);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    // Grow the heap now, by a step, so there is a region to advise. The block that makes it
    // grow ends where the heap's free top block then starts, and the C library writes that
    // block's header there, before any advice is given: a page written in unadvised memory gets
    // a small page, and the large page around it can then never be a large one. So the block
    // ends below the first large-page boundary, wherever the heap happens to start.
    const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (start == static_cast<std::uintptr_t>(-1)) return;
    const std::uintptr_t top = heapTop();
    std::uintptr_t from = (start + kLargePage - 1) & ~(kLargePage - 1);
    // The block must be larger than the top block, or the heap would not grow.
    if (from - start < kGrowthSlack) from += kLargePage;
    void* volatile probe = std::malloc(from - top - kGrowthSlack / 2);  // volatile: keep the pair
    std::free(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Advice only: where large pages are unavailable or switched off, nothing changes.
    if (end > from) {
        madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
        fillUpToBoundary(from);
    }
}

#else

bool LargePageHeapSupported() { return false; }

void UseLargePagesForHeap() {}

#endif

}  // namespace platform
