/*
 * Switches one stream between draws computed a block ahead in a buffer and draws passed over or
 * made singly. While computed_ is set, the stream's place is draws_.base() + draws_.next();
 * otherwise it is position_, and each switch carries the place across. A refill shifts buffer and
 * hit caches alike, so that their positions still agree.
 */
#include "fast/stream/draw_stream.h"

namespace testgen {

DrawStream::DrawStream(const Kernels& kernels, uint64_t expectedDraws)
    : memory_(DrawBuffer::kRoom + HitBitmapCache::room() + ParityHitCache::room() +
                  PageArena::roomFor(sizeof(DrawnDigits)) + RareTestSlots::kRoom +
                  RareHitMemory::ordinaryRoom(expectedDraws, RareTestSlots::kMemoryTakes),
              RareHitMemory::hugePageRoom(expectedDraws, RareTestSlots::kMemoryTakes)),
      kernels_(kernels),
      draws_(memory_, kernels.lanes),
      hits_(memory_),
      parityHits_(memory_),
      digits_(memory_),
      rareTests_(memory_, kernels.rareHits, expectedDraws) {}

DrawStream::DrawStream(uint32_t state, const Kernels& kernels, uint64_t expectedDraws)
    : DrawStream(kernels, expectedDraws) {
  start(state);
}

void DrawStream::start(uint32_t state) {
  start_ = state;
  single_.start(state);
  rareTests_.start(state);
}

void DrawStream::refill() {
  // With next() at 200, 200 / 64 = 3 words go: that draw moves to 8 and base() grows by 192.
  const size_t keptWords = draws_.keepUnmade();
  // Words from the old end of the draws on hold no hits for the draws
  // appended after it.
  const size_t computedWords = draws_.end() / 64;
  hits_.keep(keptWords, computedWords);
  parityHits_.keep(keptWords, computedWords);
  draws_.appendBlock(start_);
}

size_t DrawStream::searchQuietCells(const StridedTest& marks, size_t cells,
                                    std::optional<int> digit, char* row) {
  // The search starts from position_, which is stale while computed_ is set.
  if (computed_) stopComputing();
  const size_t passed = quiet_.search(rareTests_, marks, position_, cells);
  passCells(static_cast<uint32_t>(marks.stride), passed, digit, row);
  return passed;
}

// Must run before passCells moves position_: from 100, with digit 2 and stride 3, it reads draws
// 102, 105 and so on.
void DrawStream::writeDrawnDigits(uint32_t stride, size_t cells, int digit, char* row) {
  if (!digits_.made()) digits_.emplace(start_, kernels_.drawnDigits);
  digits_->write(position_ + static_cast<uint64_t>(digit), stride, cells, row);
}

void DrawStream::startComputing() {
  draws_.restartAt(start_, position_);
  // Buffer positions now count from position_, so hits kept under the old ones would belong to
  // other draws.
  hits_.clear();
  parityHits_.clear();
  computed_ = true;
}

void DrawStream::stopComputing() {
  position_ = draws_.base() + draws_.next();
  computed_ = false;
}

DrawStream::SplitHits DrawStream::splitHits(const StridedTest& test, size_t from, size_t to) {
  const uint64_t* bits = hits(test, 0, from, to);
  return {bits, parityHits_.split(kernels_.hitBitmaps, bits, test, from, to)};
}

}  // namespace testgen
