// The draws of a stream that meet one rare test, found a window of the
// stream at a time and handed out in order; or, for the least rare tests,
// found by each search from the draws it asks about.

#ifndef FAST_HITS_RARE_HITS_H_
#define FAST_HITS_RARE_HITS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "fast/hits/hit_positions.h"
#include "fast/hits/stepped_hits.h"
#include "patterns/draw_tests.h"

namespace testgen {

class RareHits {
 public:
  static constexpr uint16_t kMinBound = kMinRareBound;
  // The draws whose hits are found at a time, by default: one window holds
  // the largest pictures, about 2 * 10^8 draws, for each time that every
  // value of the test's runs is stepped; it keeps at most one hit in 1000
  // draws, 1.1 MB.
  static constexpr uint32_t kWindow = uint32_t{1} << 28;
  // Finding the hits of a window costs about the same for every draw of
  // the stream whose value meets the test, wherever it stands. Tests of
  // smaller bounds have hits so many that making the draws a search asks
  // about costs less, as long as the picture looks at them in a small part
  // of the stream, as in paste runs.
  static constexpr uint16_t kMinWindowBound = HitPositions::kMinBound;
  // The shortest window: longer than any search.
  static constexpr uint32_t kMinWindow = uint32_t{1} << 20;

  // The memory, in values of 32 bits, that the hits of `test` take in
  // windows of `window` draws: as found, as put in buckets, and the ends of
  // the buckets; none for tests whose hits are found by making the draws of
  // each search.
  static size_t memoryFor(DrawTest test, uint32_t window) {
    if (test.bound < kMinWindowBound) return 0;
    return 2 * HitPositions::roomFor(test, window) + HitPositions::bucketsFor(window);
  }

  // The kernels that find and order the hits, in the forms chosen for the
  // run: the places of the hits by window, by stepping through the draws,
  // and rankInto, which writes each of the n values of `values` into `out`
  // at the count of the `padded` values below it.
  struct Kernels {
    HitPositions::Kernels positions;
    SteppedHits::Kernels stepped;
    void (*rankInto)(const int32_t* values, size_t n, size_t padded, uint32_t* out);
  };
  // The widest forms that `extensions` run.
  static Kernels kernelsFor(const Extensions& extensions);

  // Position 0 is the draw after the one that left a random source at
  // `state`; hits are found `window` draws at a time, with `kernels`, and
  // kept in `memory`: in shorter windows, down to
  // kMinWindow, where it holds too few for that many draws or a window has
  // more than it holds, and then by making the draws of each search. Where
  // `leading` tests, a draw is a hit only when the draw leading.distance
  // before it meets leading.test as well.
  // REQUIRES: test.bound >= kMinBound, 1 <= window <= HitPositions::kMaxCount;
  // no leading test, or test.bound >= kMinWindowBound and leading.test.bound
  // >= 2.
  RareHits(uint32_t state, DrawTest test, const Kernels& kernels, uint32_t window,
           std::span<uint32_t> memory, LeadingDraw leading = {})
      : stepped_(state, test, kernels.stepped),
        test_(test),
        kernels_(kernels),
        window_(window),
        memory_(memory),
        state_(state),
        leading_(leading) {
    if (test.bound < kMinWindowBound) return;
    while (window_ > kMinWindow && memoryFor(test, window_) > memory.size()) {
      window_ = std::max(window_ / 2, kMinWindow);
    }
    if (memoryFor(test, window_) <= memory.size())
      positions_.emplace(state, test, room(), kernels.positions);
  }
  RareHits(const RareHits&) = delete;
  RareHits& operator=(const RareHits&) = delete;

  // The first position p in [from, end) of a hit that lies `offset` draws
  // past a multiple of `stride` from `from`, or `end` when there is none.
  // REQUIRES: from at least the `from` of every call before;
  // end - from <= window; offset < stride.
  uint64_t next(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset) {
    // Most searches end before the next hit of any phase.
    if (end <= quietUntil_) return end;
    // Most others find it among the hits of the window put in order so far.
    if (uint64_t hit; end <= windowEnd_ && nextInOrder(from, end, stride, offset, hit)) return hit;
    // Many others look again at the grid of the last search, from a draw
    // of it on: they need look only past where it did.
    const uint64_t first = from + offset;
    if (stride != gridStride_ || first < gridFirst_ || first > gridEnd_ ||
        remainder(first - gridFirst_, stride) != 0) {
      gridStride_ = stride;
      gridFirst_ = first;
      gridEnd_ = first;
      gridHit_ = false;
    }
    if (!gridHit_ && gridEnd_ < end) {
      // Hits found by making draws are looked for from the grid's first
      // draw past gridEnd_; hits found by window from `from` as asked, as a
      // search of them may not start past the start of a later one.
      const uint64_t hit = positions_ ? search(from, end, stride, offset)
                                      : stepped_.next(gridResume(stride), end, stride, 0);
      gridHit_ = hit < end;
      gridEnd_ = gridHit_ ? hit : end;
    }
    return std::min(gridEnd_, end);
  }

 private:
  // distance mod stride, with no divide instruction for the strides of
  // cells, 1 to 3, and a short one for other distances within a picture.
  static uint32_t remainder(uint64_t distance, uint32_t stride) {
    if (stride <= 2) return static_cast<uint32_t>(distance) & (stride - 1);
    if (stride == 3) return static_cast<uint32_t>(distance % 3);
    return distance >> 32 == 0 ? static_cast<uint32_t>(distance) % stride
                               : static_cast<uint32_t>(distance % stride);
  }
  // Whether `past` draws from a cell's start lie at `offset` in a cell of `stride` draws.
  static bool inPhase(uint32_t past, uint32_t stride, uint32_t offset) {
    return remainder(past, stride) == offset;
  }
  // next() from the hits of the window put in order so far: sets `hit` and
  // returns true, or returns false where they run out before the search
  // decides. REQUIRES: end <= windowEnd_.
  bool nextInOrder(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset, uint64_t& hit) {
    // The window starts at the `from` of an earlier search.
    const uint32_t* hits = hits_.offsets.data();
    const uint64_t first = from - windowStart_;
    size_t h = nextHit_;
    while (h < sortedEnd_ && hits[h] < first) ++h;
    if (h == sortedEnd_) return false;
    nextHit_ = h;
    quietUntil_ = windowStart_ + hits[h];
    if (stride == 1) {
      hit = std::min(quietUntil_, end);
      return true;
    }
    const uint64_t limit = end - windowStart_;
    for (; h < sortedEnd_ && hits[h] < limit; ++h) {
      if (inPhase(static_cast<uint32_t>(hits[h] - first), stride, offset)) {
        hit = windowStart_ + hits[h];
        return true;
      }
    }
    hit = end;
    return h < sortedEnd_;
  }
  // The grid's first draw from gridEnd_ on.
  uint64_t gridResume(uint32_t stride) const {
    const uint32_t behind = remainder(gridEnd_ - gridFirst_, stride);
    return gridEnd_ + (behind == 0 ? 0 : stride - behind);
  }
  // next() for hits found by window. REQUIRES: positions_.
  uint64_t search(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset);
  // Finds the hits of the window from `from` on, in shorter windows where
  // they do not fit the memory; false where not even the shortest fits.
  bool findWindow(uint64_t from);
  // The memory laid out for the hits of a window of window_ draws.
  HitPositions::Room room() const;
  // Drops the hits of the window whose leading draw does not meet its test.
  void keepLedHits();

  std::optional<HitPositions> positions_;  // for tests whose hits are found by window
  SteppedHits stepped_;                    // for the others
  DrawTest test_;
  Kernels kernels_;
  uint32_t window_;
  std::span<uint32_t> memory_;
  uint64_t windowStart_ = 0;  // of the first draw of the window whose hits are found
  uint64_t windowEnd_ = 0;    // of the draw after it; equal to windowStart_ before the first
  HitPositions::Hits hits_;   // of the window, as offsets from its start
  size_t sortedBuckets_ = 0;  // the buckets of hits put in order so far
  size_t sortedEnd_ = 0;      // the end of their hits in hits_.offsets
  size_t nextHit_ = 0;        // the first hit that may be at `from` or later
  // The draws from the last search's `from` up to this position hold no hit.
  uint64_t quietUntil_ = 0;
  // The grid of draws gridFirst_ + k * gridStride_ holds no hit before
  // gridEnd_, and one at gridEnd_ when gridHit_.
  uint32_t gridStride_ = 0;
  uint64_t gridFirst_ = 0;
  uint64_t gridEnd_ = 0;
  bool gridHit_ = false;
  // Where a window's hits are found: the state before position 0, and the
  // draw that leads each hit.
  uint32_t state_;
  LeadingDraw leading_;
};

}  // namespace testgen

#endif  // FAST_HITS_RARE_HITS_H_
