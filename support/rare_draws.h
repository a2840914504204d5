// The draws of a random source for pictures in which a draw rarely matters:
// skipUntil() passes over the draws that do not meet the test without making
// them, and draw() makes the others in order, with the same values as
// RandomSource::draw.

#ifndef SUPPORT_RARE_DRAWS_H_
#define SUPPORT_RARE_DRAWS_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "support/draw_test.h"
#include "support/hit_positions.h"
#include "support/random_source.h"

class RareDraws {
 public:
  // The smallest bound of a rare test: its hits are at most one draw in
  // about a thousand, and found with at most 33 runs of upper halves.
  static constexpr uint16_t kMinBound = 1000;

  // The draws whose hits are found at a time, by default: a few windows for
  // the largest pictures, each with a list of hits well under a megabyte.
  static constexpr uint32_t kWindow = uint32_t{1} << 27;

  // Continues where a random source with `state` stands, finding the hits of
  // `window` draws at a time.
  // REQUIRES: test.bound >= kMinBound, 1 <= window <= HitPositions::kMaxCount.
  RareDraws(uint32_t state, DrawTest test, uint32_t window = kWindow)
      : positions_(state, test), window_(window), random_(state) {}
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
  // Moves the random source on to the next draw.
  void catchUp();

  HitPositions positions_;
  uint32_t window_;
  // Positions count the draws from the first one on.
  uint64_t next_ = 0;         // of the next draw
  uint64_t windowStart_ = 0;  // of the first draw of the window whose hits are found
  uint64_t windowEnd_ = 0;    // of the draw after it; equal to windowStart_ before the first
  std::span<const uint32_t> hits_;  // of the window, as offsets from its start
  size_t nextHit_ = 0;              // the first of them that may be at next_ or later
  RandomSource random_;             // stands before the draw at randomAt_
  uint64_t randomAt_ = 0;
};

#endif  // SUPPORT_RARE_DRAWS_H_
