// The rare tests that a stream has met, each in a slot with its hits: a
// recipe tests few kinds of draw, and looks the same ones up again and
// again, mostly in the slot where it found them the last time.

#ifndef FAST_STREAM_RARE_TEST_SLOTS_H_
#define FAST_STREAM_RARE_TEST_SLOTS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "fast/hits/rare_hits.h"
#include "fast/stream/arena_object.h"
#include "fast/stream/rare_hit_memory.h"
#include "patterns/draw_tests.h"
#include "port/page_arena.h"

namespace testgen {

// A rare test and the draw before its hits that they need, if any.
struct RareTest {
  DrawTest test;
  LeadingDraw leading{};
  // Compared on every search: as its bytes, which are all of its value,
  // in two loads instead of a branch per member.
  bool operator==(const RareTest& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
};
static_assert(sizeof(RareTest) == 5 * sizeof(uint16_t), "a rare test has no padding");

class RareTestSlots {
 public:
  // The most rare tests whose hits are kept at once.
  static constexpr size_t kSlots = 8;
  // The takes of hit memory: one more than there are slots, as the first
  // slot, taken over, may take it once more.
  static constexpr size_t kMemoryTakes = kSlots + 1;

  // The room the slots take of an arena, but for their hits' memory.
  static constexpr size_t kRoom = kSlots * PageArena::roomFor(sizeof(RareHits));

  // Takes the slots' room from `arena`, which outlives them; the hits of
  // each test are found with `kernels`, in memory taken from the arena as
  // RareHitMemory does for a stream of about `expectedDraws` draws.
  RareTestSlots(PageArena& arena, const RareHits::Kernels& kernels, uint64_t expectedDraws);
  RareTestSlots(const RareTestSlots&) = delete;
  RareTestSlots& operator=(const RareTestSlots&) = delete;

  // The tests' hits are those of the stream that starts after the state
  // `state`. REQUIRES: called before hits().
  void start(uint32_t state) { start_ = state; }

  // The hits of `test`, looked up in the slot `hint` first, which is left
  // naming the test's slot.
  RareHits& hits(RareTest test, size_t& hint) {
    if (hint < known_ && tests_[hint] == test) return *hits_[hint];
    return lookUp(test, hint);
  }

 private:
  RareHits& lookUp(RareTest test, size_t& hint);

  template <size_t... kSlot>
  static std::array<ArenaObject<RareHits>, kSlots> roomsIn(PageArena& arena,
                                                           std::index_sequence<kSlot...>) {
    return {((void)kSlot, ArenaObject<RareHits>(arena))...};
  }

  PageArena& arena_;
  RareHits::Kernels kernels_;
  RareHitMemory memory_;
  uint32_t start_ = 0;
  // The hits of each slot's test, made in the room of the slot; the memory
  // of each slot's hits, once taken.
  std::array<ArenaObject<RareHits>, kSlots> hits_;
  std::array<std::span<uint32_t>, kSlots> hitMemory_{};
  std::array<RareTest, kSlots> tests_{};
  size_t known_ = 0;
};

}  // namespace testgen

#endif  // FAST_STREAM_RARE_TEST_SLOTS_H_
