// The hits of one test of every draw split by the parity of their
// positions, for cells of two draws, kept for the draws of a buffer as they
// are found: split from the hits of every draw, or found for one parity
// alone where a kernel does that faster.

#ifndef FAST_STREAM_PARITY_HIT_CACHE_H_
#define FAST_STREAM_PARITY_HIT_CACHE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "fast/draws/hit_bitmaps.h"
#include "fast/draws/vector_draw_tests.h"
#include "fast/stream/draw_buffer.h"
#include "patterns/draw_tests.h"
#include "port/page_arena.h"

namespace testgen {

class ParityHitCache {
 public:
  // Takes the room of the bits from `arena`, which outlives the cache.
  explicit ParityHitCache(PageArena& arena);
  ParityHitCache(const ParityHitCache&) = delete;
  ParityHitCache& operator=(const ParityHitCache&) = delete;

  // The hits of `test` by parity, as DrawStream::splitHits gives them in
  // byParity, split with `kernels` from `bits`, the hits of every draw for
  // the words of [from, to) and the word after them.
  std::array<const uint32_t*, 2> split(const HitBitmapKernels& kernels, const uint64_t* bits,
                                       const StridedTest& test, size_t from, size_t to);

  // The hits of `test` of one parity, as DrawStream::parityHits gives
  // them: found for that parity alone where `kernels` can, else split from
  // allHits(), the hits of every draw.
  template <class AllHits>
  const uint32_t* ofParity(const DrawBuffer& draws, const HitBitmapKernels& kernels,
                           const StridedTest& test, size_t parity, size_t from, size_t to,
                           AllHits allHits) {
    const size_t endWord = to / 64 + 2;  // the words of the hits of every draw
    ParityHits& split = keptFrom(test, from / 64);
    const size_t firstWord = split.endWord[parity];
    if (endWord > firstWord) {
      if (const auto findParityHits = kernels.findParityHits) {
        findParityHits(draws.upper(), draws.end(), test.byOffset[0], split.vector, parity,
                       firstWord, endWord, split.bits[parity].data());
      } else {
        // From the hits of every draw, which the other parity's words get too.
        kernels.splitByParity(allHits(), firstWord, endWord, split.bits[0].data(),
                              split.bits[1].data());
      }
      split.endWord[parity] = endWord;
    }
    return split.bits[parity].data();
  }

  // Moves the hits down with the draws that a refill keeps, as keepWords does.
  void keep(size_t words, size_t computedWords);
  // Forgets every hit: the buffer holds other draws.
  void clear();

  // The room the cache takes of an arena.
  static size_t room();

 private:
  // The hits of one test by parity, for words [firstWord[q], endWord[q])
  // of parity q.
  struct ParityHits {
    StridedTest test;
    VectorTest vector;  // the form of its test
    std::array<size_t, 2> firstWord{};
    std::array<size_t, 2> endWord{};
    std::array<std::array<uint32_t, DrawBuffer::kWords>, 2> bits;
  };
  static_assert(std::is_trivially_destructible_v<ParityHits>);

  // The hits by parity of `test`, with the words of parity q from
  // firstWord to where they are found yet: all of them where they do not
  // reach firstWord, or the test is another.
  ParityHits& keptFrom(const StridedTest& test, size_t firstWord);

  ParityHits* hits_;  // its bits uninitialized
};

}  // namespace testgen

#endif  // FAST_STREAM_PARITY_HIT_CACHE_H_
