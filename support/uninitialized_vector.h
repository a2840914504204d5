// A std::vector of plain values whose resize() leaves the new elements
// uninitialized: a large buffer that is mostly never written then costs
// neither the writing of zeros nor the pages they would touch.

#ifndef SUPPORT_UNINITIALIZED_VECTOR_H_
#define SUPPORT_UNINITIALIZED_VECTOR_H_

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  // Value-initialization, as resize() asks for, becomes default-initialization.
  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

template <class T>
requires std::is_trivial_v<T>
using UninitializedVector = std::vector<T, DefaultInitAllocator<T>>;

#endif  // SUPPORT_UNINITIALIZED_VECTOR_H_
