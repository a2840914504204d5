// The draws of a stream that meet one rare test, found a window of the
// stream at a time and handed out in order; or, for the least rare tests,
// found by each search from the draws it asks about.

#ifndef SUPPORT_RARE_HITS_H_
#define SUPPORT_RARE_HITS_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "support/draw_test.h"
#include "support/hit_positions.h"
#include "support/stepped_hits.h"

class RareHits {
 public:
  // The smallest bound of a rare test: its hits are at most one draw in
  // about 400, found with at most 82 runs of upper halves.
  static constexpr uint16_t kMinBound = 400;
  // The draws whose hits are found at a time, by default: one window holds
  // the largest pictures, about 2 * 10^8 draws, for each time that every
  // value of the test's runs is stepped; it keeps at most one hit in 400
  // draws, 2.7 MB.
  static constexpr uint32_t kWindow = uint32_t{1} << 28;
  // Finding the hits of a window costs about the same for every draw of
  // the stream whose value meets the test, wherever it stands. Tests of
  // smaller bounds have hits so many that making the draws a search asks
  // about costs less, as long as the picture looks at them in a small part
  // of the stream, as in paste runs.
  static constexpr uint16_t kMinWindowBound = 1000;

  // Position 0 is the draw after the one that left a random source at
  // `state`; hits are found `window` draws at a time.
  // REQUIRES: test.bound >= kMinBound, 1 <= window <= HitPositions::kMaxCount.
  RareHits(uint32_t state, DrawTest test, uint32_t window = kWindow)
      : stepped_(state, test), test_(test), window_(window) {
    if (test.bound >= kMinWindowBound) positions_.emplace(state, test);
  }
  RareHits(const RareHits&) = delete;
  RareHits& operator=(const RareHits&) = delete;

  DrawTest test() const { return test_; }

  // The first position p in [from, end) of a hit that lies `offset` draws
  // past a multiple of `stride` from `from`, or `end` when there is none.
  // REQUIRES: from at least the `from` of every call before;
  // end - from <= window; offset < stride.
  uint64_t next(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset) {
    // Most searches end before the next hit of any phase.
    return end <= quietUntil_ ? end : search(from, end, stride, offset);
  }

 private:
  uint64_t search(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset);

  std::optional<HitPositions> positions_;  // for tests whose hits are found by window
  SteppedHits stepped_;                    // for the others
  DrawTest test_;
  uint32_t window_;
  uint64_t windowStart_ = 0;  // of the first draw of the window whose hits are found
  uint64_t windowEnd_ = 0;    // of the draw after it; equal to windowStart_ before the first
  HitPositions::Hits hits_;   // of the window, as offsets from its start
  size_t sortedBuckets_ = 0;  // the buckets of hits put in order so far
  size_t nextHit_ = 0;        // the first hit that may be at `from` or later
  // The draws from the last search's `from` up to this position hold no hit.
  uint64_t quietUntil_ = 0;
};

#endif  // SUPPORT_RARE_HITS_H_
