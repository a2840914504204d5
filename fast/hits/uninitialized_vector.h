// A std::vector of plain values whose resize() leaves the new elements
// uninitialized: a large buffer that is mostly never written then costs
// neither the writing of zeros nor the pages they would touch. Given a
// HugePageArena, it takes its buffers from there while the arena has room.

#ifndef FAST_HITS_UNINITIALIZED_VECTOR_H_
#define FAST_HITS_UNINITIALIZED_VECTOR_H_

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "fast/hits/huge_page_arena.h"

namespace testgen {

template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  // Two allocators are the same only with the same arena.
  using is_always_equal = std::false_type;

  DefaultInitAllocator() = default;
  explicit DefaultInitAllocator(HugePageArena* arena) noexcept : arena(arena) {}
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>& other) noexcept : arena(other.arena) {}

  T* allocate(size_t n) {
    if (arena != nullptr) {
      if (void* taken = arena->take(n * sizeof(T))) return static_cast<T*>(taken);
    }
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* at, size_t n) noexcept {
    // The arena's memory goes with the arena.
    if (arena != nullptr && arena->owns(at)) return;
    std::allocator<T>::deallocate(at, n);
  }

  // Value-initialization, as resize() asks for, becomes default-initialization.
  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const DefaultInitAllocator& a, const DefaultInitAllocator& b) {
    return a.arena == b.arena;
  }

  HugePageArena* arena = nullptr;  // none where null
};

template <class T>
requires std::is_trivial_v<T>
using UninitializedVector = std::vector<T, DefaultInitAllocator<T>>;

}  // namespace testgen

#endif  // FAST_HITS_UNINITIALIZED_VECTOR_H_
