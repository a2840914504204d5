// The bitmaps of the hits of the few tests that a recipe asks about, kept
// for the draws of a buffer as they are found, and moved down with them
// when the buffer is refilled.

#ifndef FAST_STREAM_HIT_BITMAP_CACHE_H_
#define FAST_STREAM_HIT_BITMAP_CACHE_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fast/draws/hit_bitmaps.h"
#include "fast/draws/vector_draw_tests.h"
#include "fast/stream/draw_buffer.h"
#include "patterns/draw_tests.h"
#include "port/page_arena.h"

namespace testgen {

// Moves the words [firstWord, endWord) of each of `bits` that a refill
// keeps `words` words down, where the buffer now holds `computedWords`
// words of draws: words from its old end on hold no hits for the draws
// appended after it.
template <class... Bits>
void keepWords(size_t words, size_t computedWords, size_t& firstWord, size_t& endWord,
               Bits*... bits) {
  const size_t first = std::max(firstWord, words);
  const size_t end = std::min(endWord, computedWords + words);
  if (first >= end) {
    firstWord = endWord = 0;
    return;
  }
  (std::memmove(bits + first - words, bits + first, (end - first) * sizeof *bits), ...);
  firstWord = first - words;
  endWord = end - words;
}

class HitBitmapCache {
 public:
  // The most tests whose hits are kept at once.
  static constexpr size_t kMaxTests = 8;

  // Takes the room of the bitmaps from `arena`, which outlives the cache.
  explicit HitBitmapCache(PageArena& arena);
  HitBitmapCache(const HitBitmapCache&) = delete;
  HitBitmapCache& operator=(const HitBitmapCache&) = delete;

  // The hits of `test` in the draws of `draws`, as DrawStream::hits gives
  // them, found with `findHits` where they were not yet.
  const uint64_t* hits(const DrawBuffer& draws, decltype(HitBitmapKernels::findHits) findHits,
                       const StridedTest& test, size_t phase, size_t from, size_t to);

  // Moves the hits down with the draws that a refill keeps, as keepWords does.
  void keep(size_t words, size_t computedWords);
  // Forgets every hit: the buffer holds other draws.
  void clear();

  // The room the cache takes of an arena.
  static size_t room();

 private:
  struct Hits {
    PreparedTest test;
    size_t phase = 0;  // modulo the stride
    // The words found for the draws now in the buffer: [firstWord, endWord).
    size_t firstWord = 0;
    size_t endWord = 0;
    std::array<uint64_t, DrawBuffer::kWords> bits;
  };
  static_assert(std::is_trivially_destructible_v<Hits>);

  Hits* hits_;  // kMaxTests of them, their bits uninitialized
  size_t testsKnown_ = 0;
};

}  // namespace testgen

#endif  // FAST_STREAM_HIT_BITMAP_CACHE_H_
