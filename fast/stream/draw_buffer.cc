#include "fast/stream/draw_buffer.h"

#include <algorithm>
#include <cstring>

#include "fast/draws/draw_jumps.h"

namespace testgen {

DrawBuffer::DrawBuffer(PageArena& arena, const LaneKernels& kernels)
    : upper_(arena.take<uint16_t>(kCapacity + kPadding)), lanes_(arena), kernels_(kernels) {
  // Draws from a block's end on are read, for their hits to be cleared,
  // before any block reaches them.
  if (upper_ != nullptr) std::fill(upper_ + kBlock, upper_ + kCapacity + kPadding, uint16_t{0});
}

size_t DrawBuffer::keepUnmade() {
  // The draws kept start at a word of hits, so that the hits found for them
  // stay; the block appended then starts at one too.
  const size_t keptWords = next_ / 64;
  base_ += 64 * keptWords;
  std::memmove(upper_, upper_ + 64 * keptWords, (end_ - 64 * keptWords) * sizeof(uint16_t));
  next_ -= 64 * keptWords;
  end_ -= 64 * keptWords;
  return keptWords;
}

void DrawBuffer::appendBlock(uint32_t start) {
  if (!lanes_.made()) {
    lanesAt_ = base_ + end_;
    lanes_.emplace(stateAfterDraws(start, lanesAt_), kernels_);
  }
  lanes_->fill(upper_ + end_);
  end_ += kBlock;
  lanesAt_ += kBlock;
}

void DrawBuffer::restartAt(uint32_t start, uint64_t position) {
  // Jumping the lanes costs a fraction of setting them up again, which
  // steps the generator through all of them.
  if (!lanes_.made()) {
    lanes_.emplace(stateAfterDraws(start, position), kernels_);
  } else {
    lanes_->jump(position - lanesAt_);  // modulo 2^64, a multiple of the period
  }
  lanesAt_ = position;
  base_ = position;
  next_ = end_ = 0;
}

}  // namespace testgen
