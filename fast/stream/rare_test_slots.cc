#include "fast/stream/rare_test_slots.h"

namespace testgen {

RareTestSlots::RareTestSlots(PageArena& arena, const RareHits::Kernels& kernels,
                             uint64_t expectedDraws)
    : arena_(arena),
      kernels_(kernels),
      memory_(expectedDraws),
      hits_(roomsIn(arena, std::make_index_sequence<kSlots>())) {}

RareHits& RareTestSlots::lookUp(RareTest test, size_t& hint) {
  for (size_t n = 0; n < known_; ++n) {
    if (tests_[n] == test) {
      hint = n;
      return *hits_[n];
    }
  }
  // A recipe tests few kinds of draw; should one test more, the first slot
  // is taken over, with the memory of its hits, and its hits found again
  // when needed.
  const size_t slot = known_ < kSlots ? known_++ : 0;
  tests_[slot] = test;
  hits_[slot].reset();
  if (hitMemory_[slot].empty()) hitMemory_[slot] = memory_.take(arena_, test.test);
  hits_[slot].emplace(start_, test.test, kernels_, memory_.window(), hitMemory_[slot],
                      test.leading);
  hint = slot;
  return *hits_[slot];
}

}  // namespace testgen
