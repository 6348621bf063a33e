#pragma once

#include <memory>
#include <new>
#include <utility>

namespace jet {

// An allocator whose resize() leaves new elements of trivial types uninitialised: the reader
// grows its text buffer by the most a value can take, decodes straight into it and shrinks it
// back, and zero-filling the room first would write every byte of a large table twice.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

}  // namespace jet
