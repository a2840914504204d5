#include "fast/hits/rare_hits.h"

#include <algorithm>
#include <limits>
#include <span>

#include "cpu/kernel_forms.h"
#include "fast/draws/draw_lanes.h"

namespace testgen {

namespace {

constexpr size_t kMaxRanked = 64;
// Values are compared a vector of this many at a time.
constexpr size_t kRankLanes = 8;

// Each of the n values of `values` into `out` at the count of those below
// it. The values lie below 2^31, where they compare as signed ones do,
// which vector lanes compare in one instruction; `values` holds `padded`
// of them, n and after them the largest value, which lies below none.
[[gnu::always_inline]] inline void rankSerially(const int32_t* values, size_t n, size_t padded,
                                                uint32_t* out) {
  for (size_t i = 0; i < n; ++i) {
    int32_t below = 0;
    for (size_t k = 0; k < padded; ++k) below += values[k] < values[i];
    out[below] = static_cast<uint32_t>(values[i]);
  }
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void rankIntoAvx2(const int32_t* values, size_t n, size_t padded,
                                          uint32_t* out) {
  rankSerially(values, n, padded, out);
}
#endif

void rankIntoSerially(const int32_t* values, size_t n, size_t padded, uint32_t* out) {
  rankSerially(values, n, padded, out);
}

using RankInto = decltype(RareHits::Kernels::rankInto);

// The forms of the kernel and what each needs, from the widest on.
constexpr KernelForm<RankInto> kRankIntoForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, rankIntoAvx2},
#endif
    {kNeedsNothing, rankIntoSerially},
};

// Puts values in order. A bucket holds a few dozen hits at random offsets,
// whose comparisons a sort branching on them would mispredict about once a
// hit: each value's place is the count of those below it instead, compared
// with whole vectors of values, so that the number of values left over
// after the last whole vector, which changes from bucket to bucket, is no
// branch either.
// REQUIRES: no two values are equal, as no two hits are; all are below 2^31.
void sortDistinct(uint32_t* first, uint32_t* last, RankInto rankInto) {
  const size_t n = static_cast<size_t>(last - first);
  if (n > kMaxRanked) {
    std::sort(first, last);
    return;
  }
  int32_t values[kMaxRanked];
  const size_t padded = (n + kRankLanes - 1) / kRankLanes * kRankLanes;
  std::copy(first, last, values);
  std::fill(values + n, values + padded, std::numeric_limits<int32_t>::max());
  rankInto(values, n, padded, first);
}

}  // namespace

RareHits::Kernels RareHits::kernelsFor(const Extensions& extensions) {
  return {HitPositions::kernelsFor(extensions), SteppedHits::kernelsFor(extensions),
          chooseForm<RankInto>(kRankIntoForms, extensions)};
}

uint64_t RareHits::search(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset) {
  if (end <= from) return end;
  if (end > windowEnd_) {
    if (!findWindow(from)) {
      // Hits so many that not even the shortest window holds them: from now
      // on they are found by making the draws of each search.
      positions_.reset();
      return stepped_.next(gridResume(stride), end, stride, 0);
    }
    if (leading_.test.tests()) keepLedHits();
    sortedBuckets_ = 0;
    sortedEnd_ = 0;
    nextHit_ = 0;
  }
  // The hits are put in order from the bucket of the search's start to the
  // one of its end, where they were not yet: the buckets before lie behind
  // the search, and a hit in a later bucket lies past its end wherever it
  // stands.
  const uint64_t first = from - windowStart_;
  const size_t firstBucket = static_cast<size_t>(first >> HitPositions::kBucketBits);
  const size_t lastBucket =
      static_cast<size_t>((end - 1 - windowStart_) >> HitPositions::kBucketBits);
  const auto bucketStart = [this](size_t bucket) {
    return bucket == 0 ? size_t{0} : size_t{hits_.bucketEnds[bucket - 1]};
  };
  if (sortedBuckets_ < firstBucket && firstBucket < hits_.bucketEnds.size()) {
    sortedBuckets_ = firstBucket;
    nextHit_ = std::max(nextHit_, bucketStart(firstBucket));
  }
  uint32_t* offsets = hits_.offsets.data();
  for (; sortedBuckets_ <= lastBucket && sortedBuckets_ < hits_.bucketEnds.size();
       ++sortedBuckets_) {
    sortDistinct(offsets + bucketStart(sortedBuckets_), offsets + hits_.bucketEnds[sortedBuckets_],
                 kernels_.rankInto);
  }
  const std::span<const uint32_t> hits = hits_.offsets;
  while (nextHit_ < hits.size() && hits[nextHit_] < first) ++nextHit_;
  // Up to the first hit from `from` on where its bucket is in order, or else
  // up to the first bucket not in order.
  const size_t sortedEnd = sortedBuckets_ == 0 ? 0 : hits_.bucketEnds[sortedBuckets_ - 1];
  sortedEnd_ = sortedEnd;
  quietUntil_ = nextHit_ < sortedEnd
                    ? windowStart_ + hits[nextHit_]
                    : std::min(windowEnd_, windowStart_ + (uint64_t{sortedBuckets_}
                                                           << HitPositions::kBucketBits));
  // The buckets up to the one of the search's end are in order now.
  uint64_t hit;
  return nextInOrder(from, end, stride, offset, hit) ? hit : end;
}

HitPositions::Room RareHits::room() const {
  const size_t buckets = HitPositions::bucketsFor(window_);
  const size_t hits = (memory_.size() - buckets) / 2;
  return {memory_.first(hits), memory_.subspan(hits, hits), memory_.subspan(2 * hits, buckets)};
}

bool RareHits::findWindow(uint64_t from) {
  // The new window starts where the search does, so that it holds the whole
  // search; hits before `from` are never asked for again. The hits of the
  // window before are gone as soon as the new ones are looked for.
  windowStart_ = windowEnd_ = from;
  sortedEnd_ = 0;
  for (;;) {
    if (std::optional<HitPositions::Hits> found = positions_->find(from, window_)) {
      windowStart_ = from;
      windowEnd_ = from + window_;
      hits_ = *found;
      return true;
    }
    if (window_ <= kMinWindow) return false;
    window_ = std::max(window_ / 2, kMinWindow);
    positions_->setRoom(room());
  }
}

void RareHits::keepLedHits() {
  // Each leading draw is made by a jump from the start of its hit's bucket,
  // whose state is made once: a jump within a bucket takes two of the
  // generator's byte jumps, where one from the stream's start takes four.
  constexpr uint32_t kBucket = uint32_t{1} << HitPositions::kBucketBits;
  const uint32_t distance = leading_.distance;
  const Divisor divisor = Divisor::of(leading_.test.bound);
  uint32_t kept = 0;
  uint32_t first = 0;
  uint64_t bucketStart = windowStart_;
  for (uint32_t& bucketEnd : hits_.bucketEnds) {
    const uint32_t bucketState = stateAfterDraws(state_, bucketStart);
    for (uint32_t h = first; h < bucketEnd; ++h) {
      const uint32_t offset = hits_.offsets[h];
      const uint32_t inBucket = offset % kBucket;
      const uint64_t position = windowStart_ + offset;
      // The state after the leading draw, the draw at position - distance.
      uint32_t state;
      if (inBucket + 1 >= distance) {
        state = stateAfterDraws(bucketState, inBucket + 1 - distance);
      } else if (position >= distance) {
        state = stateAfterDraws(state_, position - distance + 1);
      } else {
        continue;  // no draw leads it
      }
      // Kept without a branch, which would fail for most hits kept.
      hits_.offsets[kept] = offset;
      kept += divisor.remainder(static_cast<uint16_t>(state >> 16)) == leading_.test.value;
    }
    first = bucketEnd;
    bucketEnd = kept;
    bucketStart += kBucket;
  }
  hits_.offsets = hits_.offsets.first(kept);
}

}  // namespace testgen
