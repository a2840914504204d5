// Memory for large buffers that are filled once and kept, taken from one
// region of the address space that the system is asked to back with huge
// pages: the buffers then cost a fault for every 2 MiB they reach instead
// of one for every 4 KiB page, about 2 us each here (the hits of test 13's
// rare tests reach some 270 pages). What the arena hands out is never given
// back before the arena goes.

#ifndef FAST_HITS_HUGE_PAGE_ARENA_H_
#define FAST_HITS_HUGE_PAGE_ARENA_H_

#include <cstddef>

namespace testgen {

class HugePageArena {
 public:
  static constexpr size_t kHugePage = size_t{1} << 21;
  // Address space, not memory: only the huge pages written to are made.
  static constexpr size_t kDefaultCapacity = size_t{8} << 20;

  // Reserves `capacity` bytes, rounded up to whole huge pages; an arena
  // whose reservation fails hands out nothing.
  explicit HugePageArena(size_t capacity = kDefaultCapacity);
  HugePageArena(const HugePageArena&) = delete;
  HugePageArena& operator=(const HugePageArena&) = delete;
  ~HugePageArena();

  // `bytes` bytes, aligned to a cache line and uninitialized, or nullptr
  // where the arena has no room left for them.
  void* take(size_t bytes);

  // Whether `address` lies in memory that the arena hands out.
  bool owns(const void* address) const;

 private:
  static constexpr size_t kAlignment = 64;

  char* mapping_ = nullptr;  // what was reserved, a huge page more than the arena
  size_t mappingSize_ = 0;
  char* base_ = nullptr;  // the first huge page boundary in it
  size_t capacity_ = 0;
  size_t used_ = 0;
};

}  // namespace testgen

#endif  // FAST_HITS_HUGE_PAGE_ARENA_H_
