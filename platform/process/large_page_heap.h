#pragma once

namespace platform {

// Asks the system to back the heap with large (2 MiB) pages where it can, and to keep freed
// memory for reuse. Loading a large bank writes tens of megabytes of fresh memory; on Linux each
// 4 KiB page of it costs a page fault, and on a virtual machine a fault can cost microseconds,
// which made those faults most of the loading time. Call once, first thing in main(). A no-op
// where the C library or the system offers no such control (Windows, non-glibc systems).
void UseLargePagesForHeap();

// Whether this platform has the setting at all (for tests).
bool LargePageHeapSupported();

}  // namespace platform
