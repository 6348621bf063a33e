#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/large_buffer.h"

namespace jet {

// The allocator of the read's big growing buffers: it takes their memory from allocateLarge,
// and its resize() leaves new elements of trivial types uninitialised. The reader grows its
// text buffer by the most a value can take, decodes straight into it and shrinks it back;
// zero-filling the room first would write every byte of a large table twice.
template <class T>
struct BufferAllocator {
    using value_type = T;

    BufferAllocator() = default;
    template <class U>
    BufferAllocator(const BufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }

    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const BufferAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace jet
