#pragma once

#include <cstddef>

// A test program linked with failing_allocation.cpp gets global allocation functions that can
// be told to fail once, the way an exhausted heap would.

// The next allocation of exactly `size` bytes throws std::bad_alloc; 0 disarms.
void FailNextAllocationOfSize(std::size_t size);

// True while that allocation has not been attempted yet.
bool AllocationFailurePending();
