// Bitmaps of the computed draws that meet a test, a bit a draw, 64 draws a
// word, made in vector lanes where the processor has them; and the same bits
// split by the parity of their positions. Each kernel has a portable twin.

#ifndef FAST_DRAWS_HIT_BITMAPS_H_
#define FAST_DRAWS_HIT_BITMAPS_H_

#include <cstddef>
#include <cstdint>

#include "cpu/extensions.h"
#include "fast/draws/vector_draw_tests.h"
#include "patterns/draw_tests.h"

namespace testgen {

// The kernels of the bitmaps, in the forms chosen for the run.
struct HitBitmapKernels {
  // Writes words [firstWord, endWord) of `bits`: bit p is set when draw p
  // meets test.at(p, phase), and p < count.
  // REQUIRES: `upper` readable up to draw 64 * endWord.
  void (*findHits)(const uint16_t* upper, size_t count, const PreparedTest& test, size_t phase,
                   size_t firstWord, size_t endWord, uint64_t* bits);
  // Writes words [firstWord, endWord) of `bits` for the draws of one parity:
  // bit k of word w is set when draw 64 w + 2 k + parity meets test, whose
  // vector form is `vector`, and lies below count. Where it is null, no
  // form finds them faster than splitByParity from the hits of every draw.
  // REQUIRES: `upper` readable up to draw 64 * endWord.
  void (*findParityHits)(const uint16_t* upper, size_t count, DrawTest test,
                         const VectorTest& vector, size_t parity, size_t firstWord, size_t endWord,
                         uint32_t* bits);
  // Writes words [firstWord, endWord) of `even` and `odd`: bit k of word w
  // is bit 2k of bits[w], or bit 2k + 1.
  void (*splitByParity)(const uint64_t* bits, size_t firstWord, size_t endWord, uint32_t* even,
                        uint32_t* odd);
};

// The widest forms that `extensions` run.
HitBitmapKernels chooseHitBitmapKernels(const Extensions& extensions);

// The portable form of findParityHits, one draw after the other.
void findParityHitsSerially(const uint16_t* upper, size_t count, DrawTest test,
                            const VectorTest& vector, size_t parity, size_t firstWord,
                            size_t endWord, uint32_t* bits);

// The portable form of splitByParity.
void splitByParitySerially(const uint64_t* bits, size_t firstWord, size_t endWord, uint32_t* even,
                           uint32_t* odd);

// The portable form of findHits, one draw after the other.
void findHitsSerially(const uint16_t* upper, size_t count, const StridedTest& test, size_t phase,
                      size_t firstWord, size_t endWord, uint64_t* bits);

}  // namespace testgen

#endif  // FAST_DRAWS_HIT_BITMAPS_H_
