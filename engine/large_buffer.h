#pragma once

#include <cstddef>

namespace jet {

// Memory for the few big buffers of a read: a table's texts and columns, a bank's text store.
// On Linux a buffer of kLargeBufferBytes or more is mapped on its own, aligned to 2 MiB and
// advised to use transparent huge pages: filling it then takes one page fault per 2 MiB
// instead of one per 4 KiB, and those faults are most of the time of reading a large bank.
// Smaller buffers, and every buffer on other systems, come from the plain allocator.
inline constexpr std::size_t kLargeBufferBytes = std::size_t{2} << 20;

// Throws std::bad_alloc when the memory is not there.
void* allocateLarge(std::size_t bytes);
// `bytes` must be the size the buffer was allocated with.
void freeLarge(void* buffer, std::size_t bytes) noexcept;

}  // namespace jet
