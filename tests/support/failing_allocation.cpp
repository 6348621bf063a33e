#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> failingSize{0};

void* TryAllocate(std::size_t size) noexcept {
    std::size_t armed = size;
    if (size != 0 && failingSize.compare_exchange_strong(armed, 0)) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* Allocate(std::size_t size) {
    if (void* block = TryAllocate(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

void FailNextAllocationOfSize(std::size_t size) { failingSize = size; }

bool AllocationFailurePending() { return failingSize != 0; }

// Every plain and nothrow form goes through malloc and free, so that each pair matches; the
// aligned forms are left to the library.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
