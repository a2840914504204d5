/*
 * Keeps one test's hits as two bitmaps, one per parity, each with its own range of words found so
 * far. Lookups go through keptFrom, which empties ranges that cannot be extended, then fill in
 * what is missing.
 */
#include "fast/stream/parity_hit_cache.h"

#include <algorithm>
#include <memory>

#include "fast/stream/hit_bitmap_cache.h"

namespace testgen {

ParityHitCache::ParityHitCache(PageArena& arena) : hits_(arena.take<ParityHits>(1)) {
  if (hits_ != nullptr) std::uninitialized_default_construct_n(hits_, 1);
}

size_t ParityHitCache::room() { return PageArena::roomFor(sizeof(ParityHits)); }

ParityHitCache::ParityHits& ParityHitCache::keptFrom(const StridedTest& test, size_t firstWord) {
  ParityHits& split = *hits_;
  if (!(split.test == test)) {
    split.test = test;
    split.vector = vectorTestOf(test.byOffset[0]);
    split.firstWord = split.endWord = {};
  }
  for (size_t parity = 0; parity < 2; ++parity) {
    // A start equal to the end is fine, as the range grows without a gap; [3, 7) asked from 8
    // restarts empty at 8.
    if (firstWord < split.firstWord[parity] || firstWord > split.endWord[parity]) {
      split.firstWord[parity] = split.endWord[parity] = firstWord;
    }
  }
  return split;
}

std::array<const uint32_t*, 2> ParityHitCache::split(const HitBitmapKernels& kernels,
                                                     const uint64_t* bits, const StridedTest& test,
                                                     size_t from, size_t to) {
  const size_t endWord = to / 64 + 2;  // the words of the hits of every draw
  ParityHits& split = keptFrom(test, from / 64);
  // Both parities from where the one found less far ends: the words of
  // the other are found again as they were.
  const size_t firstWord = std::min(split.endWord[0], split.endWord[1]);
  if (endWord > firstWord) {
    kernels.splitByParity(bits, firstWord, endWord, split.bits[0].data(), split.bits[1].data());
    // With ends 5 and 9 and endWord 8, words 5 to 7 are split for both, and the second end stays
    // 9.
    split.endWord[0] = std::max(split.endWord[0], endWord);
    split.endWord[1] = std::max(split.endWord[1], endWord);
  }
  return {split.bits[0].data(), split.bits[1].data()};
}

void ParityHitCache::keep(size_t words, size_t computedWords) {
  // The ranges can differ, since ofParity may extend just one. Moving by whole 64-draw words is an
  // even shift, so parities hold.
  for (size_t parity = 0; parity < 2; ++parity) {
    keepWords(words, computedWords, hits_->firstWord[parity], hits_->endWord[parity],
              hits_->bits[parity].data());
  }
}

void ParityHitCache::clear() { hits_->firstWord = hits_->endWord = {}; }

}  // namespace testgen
