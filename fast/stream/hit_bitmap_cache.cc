#include "fast/stream/hit_bitmap_cache.h"

#include <memory>
#include <span>

namespace testgen {

HitBitmapCache::HitBitmapCache(PageArena& arena) : hits_(arena.take<Hits>(kMaxTests)) {
  if (hits_ != nullptr) std::uninitialized_default_construct_n(hits_, kMaxTests);
}

size_t HitBitmapCache::room() { return kMaxTests * PageArena::roomFor(sizeof(Hits)); }

const uint64_t* HitBitmapCache::hits(const DrawBuffer& draws,
                                     decltype(HitBitmapKernels::findHits) findHits,
                                     const StridedTest& test, size_t phase, size_t from,
                                     size_t to) {
  phase %= static_cast<size_t>(test.stride);
  Hits* slot = nullptr;
  for (size_t n = 0; n < testsKnown_ && slot == nullptr; ++n) {
    if (hits_[n].test.test == test && hits_[n].phase == phase) slot = &hits_[n];
  }
  if (slot == nullptr) {
    // A recipe tests few kinds of draw; should one test more, the
    // first slot is taken over, and its hits found again when needed.
    slot = &hits_[testsKnown_ % kMaxTests];
    testsKnown_ = testsKnown_ < kMaxTests ? testsKnown_ + 1 : testsKnown_;
    slot->test = prepare(test);
    slot->phase = phase;
    slot->firstWord = slot->endWord = 0;
  }
  const size_t firstWord = from / 64;
  const size_t endWord = to / 64 + 2;  // with the word after the one that holds `to`
  if (firstWord < slot->firstWord || firstWord > slot->endWord) {
    slot->firstWord = slot->endWord = firstWord;
  }
  if (endWord > slot->endWord) {
    findHits(draws.upper(), draws.end(), slot->test, phase, slot->endWord, endWord,
             slot->bits.data());
    slot->endWord = endWord;
  }
  return slot->bits.data();
}

void HitBitmapCache::keep(size_t words, size_t computedWords) {
  for (Hits& hits : std::span(hits_, kMaxTests)) {
    // Positions move down by a multiple of 64: cells of three draws start
    // at another residue then.
    const size_t stride = static_cast<size_t>(hits.test.test.stride);
    hits.phase = (hits.phase + stride - 64 * words % stride) % stride;
    keepWords(words, computedWords, hits.firstWord, hits.endWord, hits.bits.data());
  }
}

void HitBitmapCache::clear() {
  for (Hits& hits : std::span(hits_, kMaxTests)) hits.firstWord = hits.endWord = 0;
}

}  // namespace testgen
