// The memory of the hits of rare tests, and where it lies: in ordinary pages
// while the hits are few, in huge pages from the first test with many of
// them on, since a huge page costs about as much as 64 ordinary ones.

#ifndef FAST_STREAM_RARE_HIT_MEMORY_H_
#define FAST_STREAM_RARE_HIT_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "fast/hits/rare_hits.h"
#include "patterns/draw_tests.h"
#include "port/page_arena.h"

namespace testgen {

class RareHitMemory {
 public:
  // The shortest window of draws whose hits are found at once.
  static constexpr uint32_t kMinRareWindow = RareHits::kMinWindow;
  // The fewest bytes of a rare test's hits that make the memory of them go
  // into huge pages, and that of every test after it: a huge page costs
  // about as much as 64 ordinary ones, whose 256 KiB it replaces.
  static constexpr uint64_t kMinHugePageBytes = uint64_t{256} << 10;
  // The most bytes of huge pages for hits: tests whose hits do not fit in
  // them any more are found in shorter windows.
  static constexpr uint64_t kMaxHugePageBytes = uint64_t{4} << 20;

  // For a stream that makes about `expectedDraws` draws: the windows in
  // which the hits are found are no longer than needed.
  explicit RareHitMemory(uint64_t expectedDraws);

  // The window in which the hits of a rare test are found at a time.
  uint32_t window() const { return window_; }

  // The room of an arena for `takes` tests' hits in ordinary pages, and in
  // huge ones, for a stream of about `expectedDraws` draws.
  static size_t ordinaryRoom(uint64_t expectedDraws, size_t takes);
  static size_t hugePageRoom(uint64_t expectedDraws, size_t takes);

  // The memory of the hits of a new rare test, taken from `arena`: less than
  // its hits take only where they are many, which are then found in shorter
  // windows; none where the arena has no room left.
  std::span<uint32_t> take(PageArena& arena, DrawTest test);

 private:
  uint32_t window_;
  bool hugePages_ = false;  // the hits go into huge pages from now on
};

}  // namespace testgen

#endif  // FAST_STREAM_RARE_HIT_MEMORY_H_
