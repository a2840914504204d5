// The memory of the fast path's buffers, obtained at once: one mapping of
// address space, whose pages the system makes only where they are written,
// so that room kept for what a run may need costs nothing where it does not.
// Its first part is in ordinary pages; its second is advised to be backed by
// huge pages (2 MiB, where the system makes them), for large buffers that are
// filled once: they cost a fault for every 2 MiB they reach instead of one for
// every 4 KiB page, which costs about as much as the bytes written to it.
// What the arena hands out is never given back before the arena goes.

#ifndef PORT_PAGE_ARENA_H_
#define PORT_PAGE_ARENA_H_

#include <cstddef>

namespace testgen {

class PageArena {
 public:
  static constexpr size_t kHugePage = size_t{1} << 21;
  // Of everything handed out, and of its size.
  static constexpr size_t kAlignment = 64;

  enum class Pages { kOrdinary, kHuge };

  // The room that `bytes` bytes take.
  static constexpr size_t roomFor(size_t bytes) {
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
  }

  // Reserves `ordinaryBytes` in ordinary pages and `hugeBytes`, rounded up to
  // whole huge pages, in huge ones. Check reserved(): where the system gives
  // no such mapping the arena hands out nothing.
  PageArena(size_t ordinaryBytes, size_t hugeBytes);
  PageArena(const PageArena&) = delete;
  PageArena& operator=(const PageArena&) = delete;
  ~PageArena();

  bool reserved() const { return mapping_ != nullptr; }

  // `bytes` bytes of `pages`, aligned to kAlignment and uninitialized, or
  // nullptr where that part has no room left for them.
  void* take(size_t bytes, Pages pages = Pages::kOrdinary);

  // Room for `count` values of T. REQUIRES: alignof(T) <= kAlignment.
  template <class T>
  T* take(size_t count, Pages pages = Pages::kOrdinary) {
    static_assert(alignof(T) <= kAlignment);
    return static_cast<T*>(take(count * sizeof(T), pages));
  }

  // The bytes that `pages` has left.
  size_t room(Pages pages) const;

 private:
  struct Part {
    char* base = nullptr;
    size_t capacity = 0;
    size_t used = 0;
  };
  Part& part(Pages pages) { return pages == Pages::kHuge ? huge_ : ordinary_; }

  char* mapping_ = nullptr;
  size_t mappingSize_ = 0;
  Part ordinary_;
  Part huge_;
};

}  // namespace testgen

#endif  // PORT_PAGE_ARENA_H_
