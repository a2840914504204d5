// The draws of a stream made one at a time, by a random source, at any
// position of the stream: for the stretches that a stream does not compute
// a block ahead.

#ifndef FAST_STREAM_SINGLE_DRAWS_H_
#define FAST_STREAM_SINGLE_DRAWS_H_

#include <cstdint>

#include "core/random_source.h"

namespace testgen {

class SingleDraws {
 public:
  // Position 0 is the draw after the one that left a random source at `state`.
  void start(uint32_t state) {
    start_ = state;
    random_ = RandomSource(state);
    randomAt_ = 0;
  }

  // The upper half of the state after the draw at `position`, which moves
  // `position` on.
  uint16_t nextUpperHalf(uint64_t& position) {
    // Most draws made one at a time follow the one before.
    if (randomAt_ != position) jumpTo(position);
    ++position;
    ++randomAt_;
    random_.draw(1);  // moves the state on: a draw reduces its upper half
    return static_cast<uint16_t>(random_.state() >> 16);
  }

 private:
  // Moves the random source to `position`, out of the way of the draws
  // that follow each other.
  void jumpTo(uint64_t position);

  uint32_t start_ = 0;
  // A random source that stands before the draw at randomAt_.
  RandomSource random_{0};
  uint64_t randomAt_ = 0;
};

}  // namespace testgen

#endif  // FAST_STREAM_SINGLE_DRAWS_H_
