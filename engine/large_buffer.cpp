#include "engine/large_buffer.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace jet {

#if defined(__linux__)

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The mapping is one huge page longer than asked, so that an aligned start lies inside it;
// the slack before and after is unmapped again.
void* mapAligned(std::size_t bytes) {
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* const mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + length + kHugePage - (aligned + length);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Advice only: without transparent huge pages the buffer works as plain memory.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (bytes < kLargeBufferBytes) return ::operator new(bytes);
    return mapAligned(bytes);
}

void freeLarge(void* buffer, std::size_t bytes) noexcept {
    if (buffer == nullptr) return;
    if (bytes < kLargeBufferBytes) return ::operator delete(buffer);
    munmap(buffer, (bytes + kHugePage - 1) / kHugePage * kHugePage);
}

#else

void* allocateLarge(std::size_t bytes) { return ::operator new(bytes); }

void freeLarge(void* buffer, std::size_t) noexcept { ::operator delete(buffer); }

#endif

}  // namespace jet
