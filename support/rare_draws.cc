#include "support/rare_draws.h"

#include <algorithm>

size_t RareDraws::skipUntil(size_t limit) {
  size_t made = 0;
  while (made < limit) {
    // Blocks that the draws made one by one have passed are looked at too:
    // the lanes move on only a block at a time.
    while (next_ >= blockEnd_) {
      lanes_.findHits(test_, hits_.data());
      blockStart_ = blockEnd_;
      blockEnd_ += DrawLanes::kBlock;
    }
    // The first hit from the next draw on, looked for no further than the
    // draws that may be made.
    const size_t offset = static_cast<size_t>(next_ - blockStart_);
    const size_t end = std::min(DrawLanes::kBlock, offset + (limit - made));
    size_t w = offset / 64;
    uint64_t word = hits_[w] & (~uint64_t{0} << (offset % 64));
    while (word == 0 && 64 * ++w < end) word = hits_[w];
    const size_t hit = word == 0 ? end : 64 * w + __builtin_ctzll(word);
    const size_t quiet = std::min(hit, end) - offset;
    next_ += quiet;
    made += quiet;
    if (hit < end) break;
  }
  return made;
}

void RareDraws::catchUp() {
  const DrawJump jump = drawJump(next_ - randomAt_);
  const uint32_t y = random_.state() - 1;
  random_ = RandomSource(((jump.multiplier * y + jump.increment) & RandomSource::kStateMask) + 1);
  randomAt_ = next_;
}
