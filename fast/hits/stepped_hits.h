// The draws of a stream that meet a test, found by making just the draws
// on the grid of cells that a search asks about, 32 or 64 at a time: for
// tests whose hits are too many to be found over a whole window at once,
// where the picture looks at them in few stretches of the stream.

#ifndef FAST_HITS_STEPPED_HITS_H_
#define FAST_HITS_STEPPED_HITS_H_

#include <cstdint>

#include "cpu/extensions.h"
#include "fast/draws/vector_draw_tests.h"
#include "patterns/draw_tests.h"

namespace testgen {

class SteppedHits {
 public:
  // The kernel of next(), in the form chosen for the run, for the stream
  // that starts after `state`.
  struct Kernels {
    uint64_t (*next)(uint32_t state, DrawTest test, const VectorTest& vector, uint64_t from,
                     uint64_t end, uint32_t stride, uint32_t offset);
  };
  // The widest form that `extensions` run.
  static Kernels kernelsFor(const Extensions& extensions);

  // Position 0 is the draw after the one that left a random source at
  // `state`; the draws are made with `kernels`.
  // REQUIRES: test.tests().
  SteppedHits(uint32_t state, DrawTest test, const Kernels& kernels)
      : state_(state), test_(test), vector_(vectorTestOf(test)), kernels_(kernels) {}

  // The first position p in [from, end) of a hit that lies `offset` draws
  // past a multiple of `stride` from `from`, or `end` when there is none.
  // The work grows with the draws of the grid up to the hit.
  // REQUIRES: offset < stride <= StridedTest::kMaxStride.
  uint64_t next(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset) const;

 private:
  uint32_t state_;
  DrawTest test_;
  VectorTest vector_;
  Kernels kernels_;
};

}  // namespace testgen

#endif  // FAST_HITS_STEPPED_HITS_H_
