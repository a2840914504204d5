#include "support/rare_hits.h"

uint64_t RareHits::next(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset) {
  if (end > windowEnd_) {
    // The new window starts where the search does, so that it holds the
    // whole search; hits before `from` are never asked for again.
    windowStart_ = from;
    windowEnd_ = from + window_;
    hits_ = positions_.find(windowStart_, window_);
    nextHit_ = 0;
  }
  const uint64_t first = from - windowStart_;
  while (nextHit_ < hits_.size() && hits_[nextHit_] < first) ++nextHit_;
  for (size_t h = nextHit_; h < hits_.size(); ++h) {
    const uint64_t position = windowStart_ + hits_[h];
    if (position >= end) break;
    if ((position - from) % stride == offset) return position;
  }
  return end;
}
