#pragma once

#include <cstddef>

namespace jet {

// Memory for the few big buffers of a read: a table's texts and columns, a bank's text store.
// On Linux a buffer of kLargeBufferBytes or more is mapped on its own, aligned to 2 MiB and
// advised to use transparent huge pages: filling it then takes one page fault per 2 MiB
// instead of one per 4 KiB. On the virtual machines we measure on, those faults were most of
// the time of reading a large bank: reading 100,000 questions took 98 ms with 4 KiB pages and
// 33 ms with these (engine_read_bench), the window with that bank came up 35% sooner
// (startup_bench). Smaller buffers, and every buffer on other systems, come from the plain
// allocator.
inline constexpr std::size_t kLargeBufferBytes = std::size_t{2} << 20;

// Throws std::bad_alloc when the memory is not there.
void* allocateLarge(std::size_t bytes);
// `bytes` must be the size the buffer was allocated with.
void freeLarge(void* buffer, std::size_t bytes) noexcept;

}  // namespace jet
