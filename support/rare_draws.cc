/*
 * Passes over misses by moving only the counter next_, from hit to hit within a window of found
 * positions; the random source lags behind until draw() needs a value, and catchUp() then covers
 * the distance in one jump.
 */
#include "support/rare_draws.h"

#include <algorithm>

#include "support/draw_lanes.h"

size_t RareDraws::skipUntil(size_t limit) {
  size_t made = 0;
  for (;;) {
    if (next_ >= windowEnd_) {
      windowStart_ = next_;
      windowEnd_ = next_ + window_;
      hits_ = positions_.find(windowStart_, window_);
      nextHit_ = 0;
    }
    // Hits that the draws made one by one have passed no longer count.
    const uint64_t offset = next_ - windowStart_;
    while (nextHit_ < hits_.size() && hits_[nextHit_] < offset) ++nextHit_;
    const bool hitAhead = nextHit_ < hits_.size();
    const uint64_t quiet = (hitAhead ? hits_[nextHit_] : window_) - offset;
    const size_t step = static_cast<size_t>(std::min<uint64_t>(quiet, limit - made));
    next_ += step;
    made += step;
    // Without a hit ahead the step ended at windowEnd_, so the loop finds another window.
    if (made == limit || hitAhead) return made;
  }
}

void RareDraws::catchUp() {
  const DrawJump jump = drawJump(next_ - randomAt_);
  const uint32_t y = random_.state() - 1;
  random_ = RandomSource(((jump.multiplier * y + jump.increment) & RandomSource::kStateMask) + 1);
  randomAt_ = next_;
}
