// The draws of a random source for pictures in which a draw rarely matters:
// skipUntil() passes over the draws that do not meet the test without making
// them one by one, and draw() makes the others in order, with the same
// values as RandomSource::draw.

#ifndef SUPPORT_RARE_DRAWS_H_
#define SUPPORT_RARE_DRAWS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/draw_lanes.h"
#include "support/draw_test.h"
#include "support/random_source.h"

class RareDraws {
 public:
  // Continues where a random source with `state` stands.
  // REQUIRES: test.tests().
  RareDraws(uint32_t state, DrawTest test) : lanes_(state), test_(test), random_(state) {}
  RareDraws(const RareDraws&) = delete;
  RareDraws& operator=(const RareDraws&) = delete;

  // REQUIRES: 1 <= bound <= 65535.
  uint16_t draw(uint16_t bound) {
    if (randomAt_ != next_) catchUp();
    ++next_;
    ++randomAt_;
    return random_.draw(bound);
  }

  // Makes the draws before the next one that meets the test, at most
  // `limit` of them, and returns how many it made: fewer than `limit` only
  // when the next draw meets the test.
  size_t skipUntil(size_t limit);

 private:
  static constexpr size_t kWords = DrawLanes::kBlock / 64;

  // Moves the random source on to the next draw.
  void catchUp();

  DrawLanes lanes_;  // after the last block whose hits are found
  DrawTest test_;
  // Positions count the draws from the first one on.
  uint64_t next_ = 0;        // of the next draw
  uint64_t blockStart_ = 0;  // of the first draw of the block whose hits are found
  uint64_t blockEnd_ = 0;    // of the draw after it; equal to blockStart_ before the first
  std::array<uint64_t, kWords> hits_{};
  RandomSource random_;  // stands before the draw at randomAt_
  uint64_t randomAt_ = 0;
};

#endif  // SUPPORT_RARE_DRAWS_H_
