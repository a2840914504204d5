// The draws of a random source computed a block ahead, so that the picture
// phase reads them instead of stepping the generator once per draw. draw()
// gives the same values in the same order as RandomSource::draw; reserve()
// and hits() let a scanner look at the draws to come, and at which of them
// meet a test, without making them. For cells that only rare tests look at,
// skipQuietCells() passes over the draws without computing them at all.
//
// The stream puts together the pieces that do each of this, all in one
// arena of memory: the buffer of draws computed a block ahead, the draws
// made one at a time, the caches of the hits of every draw and of each
// parity, the slots of the rare tests and the memory of their hits, the
// searches for quiet cells and for shown cells, and the drawn digits.

#ifndef FAST_STREAM_DRAW_STREAM_H_
#define FAST_STREAM_DRAW_STREAM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fast/draws/drawn_digits.h"
#include "fast/hits/rare_hits.h"
#include "fast/kernels/kernel_table.h"
#include "fast/stream/arena_object.h"
#include "fast/stream/draw_buffer.h"
#include "fast/stream/hit_bitmap_cache.h"
#include "fast/stream/parity_hit_cache.h"
#include "fast/stream/quiet_cell_search.h"
#include "fast/stream/rare_hit_memory.h"
#include "fast/stream/rare_test_slots.h"
#include "fast/stream/shown_cell_search.h"
#include "fast/stream/single_draws.h"
#include "patterns/draw_tests.h"
#include "port/page_arena.h"

namespace testgen {

class DrawStream {
 public:
  // Draws computed at once, and the most that reserve() provides at once.
  static constexpr size_t kBlock = DrawBuffer::kBlock;
  static constexpr size_t kMaxReserve = DrawBuffer::kMaxReserve;
  // The most tests whose hits are kept at once.
  static constexpr size_t kMaxTests = HitBitmapCache::kMaxTests;
  // The most rare tests whose hits are kept at once.
  static constexpr size_t kMaxRareTests = RareTestSlots::kSlots;
  // The shortest window of draws whose hits are found at once.
  static constexpr uint32_t kMinRareWindow = RareHitMemory::kMinRareWindow;
  // The bytes of a rare test's hits from which they go into huge pages,
  // and the most bytes of huge pages for hits.
  static constexpr uint64_t kMinHugePageBytes = RareHitMemory::kMinHugePageBytes;
  static constexpr uint64_t kMaxHugePageBytes = RareHitMemory::kMaxHugePageBytes;

  // Obtains all the memory that the stream needs, to compute with
  // `kernels`; `expectedDraws`, about how many draws it will make, sets
  // the windows in which the hits of rare tests are found at a time: no
  // longer than needed. Nothing the stream does later allocates. Check
  // reserved(), then start().
  DrawStream(const Kernels& kernels, uint64_t expectedDraws);
  // A stream that is reserved and started at once.
  DrawStream(uint32_t state, const Kernels& kernels, uint64_t expectedDraws = RareHits::kWindow);
  DrawStream(const DrawStream&) = delete;
  DrawStream& operator=(const DrawStream&) = delete;

  // Whether the memory of the stream was obtained.
  bool reserved() const { return draws_.reserved(); }

  // Continues where a random source with `state` stands.
  // REQUIRES: reserved(); called once, before anything else.
  void start(uint32_t state);

  // REQUIRES: 1 <= bound <= 65535.
  uint16_t draw(uint16_t bound) {
    // Reduced here, where the recipe's bound is mostly a constant that the
    // compiler divides by without a divide instruction.
    return static_cast<uint16_t>(nextUpperHalf() % bound);
  }

  // Makes the draws of whole cells of marks.stride draws each, without
  // computing them, up to the first cell in which a draw at offset o meets
  // marks.byOffset[o], and at most `cells` cells. Returns how many cells it
  // passed: `cells`, or fewer when the next cell holds a hit. Where `digit`
  // is an offset, writes '0' + draw(2) of the draw there in each cell passed
  // into `row`, one cell a byte.
  // REQUIRES: every test of `marks` has a bound of RareHits::kMinBound or
  // more, and cells * marks.stride <= kMaxReserve.
  size_t skipQuietCells(const StridedTest& marks, size_t cells,
                        std::optional<int> digit = std::nullopt, char* row = nullptr) {
    // Most calls pass cells that lie before the next cell with a hit that
    // the last search found ahead, on the same grid of cells, or end at
    // that cell: they need no search of their own.
    if (computed_) return searchQuietCells(marks, cells, digit, row);
    const std::optional<size_t> known = quiet_.knownQuiet(marks, position_, cells);
    if (!known) return searchQuietCells(marks, cells, digit, row);
    passCells(static_cast<uint32_t>(marks.stride), *known, digit, row);
    return *known;
  }

  // skipQuietCells for cells of no drawn digit in which a hit of `shown`
  // makes no event: the cells passed whose draw meets it are shownCells().
  // REQUIRES: what skipQuietCells requires; shown.test is rare as those of
  // `marks` are, and shown.offset < marks.stride tests nothing there.
  size_t skipQuietCells(const StridedTest& marks, size_t cells, const ShownTest& shown) {
    const uint64_t from = computed_ ? draws_.base() + draws_.next() : position_;
    const size_t passed = skipQuietCells(marks, cells);
    return shown_.find(rareTests_, from, static_cast<uint32_t>(marks.stride), shown, passed,
                       position_);
  }

  // The shown cells of the last skipQuietCells with a ShownTest.
  const ShownCells& shownCells() const { return shown_.cells(); }

  // Makes sure that the next `count` draws are computed, and returns the
  // position of the next draw in upper() and in the hits. The positions
  // stay valid until the next call of reserve(), draw() or skipQuietCells().
  // REQUIRES: count <= kMaxReserve.
  size_t reserve(size_t count) {
    if (!computed_) startComputing();
    if (draws_.end() - draws_.next() < count) refill();
    return draws_.next();
  }

  // The upper halves of the computed draws, by position.
  const uint16_t* upper() const { return draws_.upper(); }

  // Bit p (of word p / 64, bit p % 64) is set when the draw at position p
  // meets test.at(p, phase), for the positions of the words that hold
  // [from, to) and of the word after them; no bit is set for a position
  // past the computed draws. Hits are found only where they are asked for,
  // once. REQUIRES: from <= to <= the end of the last reserve().
  const uint64_t* hits(const StridedTest& test, size_t phase, size_t from, size_t to) {
    return hits_.hits(draws_, kernels_.hitBitmaps.findHits, test, phase, from, to);
  }

  // The hits of `test`, which tests every draw alike, as hits() gives them,
  // and the same bits split by the parity of their positions: bit k of
  // byParity[q] (word k / 32, bit k % 32) is the bit of position 2k + q,
  // for the same words. Valid as long as the hits are.
  // REQUIRES: test.stride == 1, and what hits() requires.
  struct SplitHits {
    const uint64_t* bits;
    std::array<const uint32_t*, 2> byParity;
  };
  SplitHits splitHits(const StridedTest& test, size_t from, size_t to);

  // The hits of `test` at the positions of one parity only, as splitHits
  // gives them in byParity[parity], found for that parity alone: for
  // cells that look at the draws of one parity, and at half the cost.
  // REQUIRES: what splitHits requires; parity < 2.
  const uint32_t* parityHits(const StridedTest& test, size_t parity, size_t from, size_t to) {
    return parityHits_.ofParity(draws_, kernels_.hitBitmaps, test, parity, from, to,
                                [&] { return hits(test, 0, from, to); });
  }

  // The position of the first draw in [from, to) that meets `test`, found
  // from the test's hits, or `to` when none does. `which` tells the tests
  // that a caller asks about in turn apart, so that each is found again
  // where it was found the last time.
  // REQUIRES: test.bound >= RareHits::kMinBound; from at least the `from`
  // of every search of `test` before; to <= the end of the last reserve();
  // which < kMaxRareTests.
  //
  // Where `leading` tests, a draw counts only when the draw leading.distance
  // before it meets leading.test too, for tests of bound
  // RareHits::kMinWindowBound or more; for the others every hit counts, which
  // a caller that looks at the draws of each hit it gets cannot tell apart.
  size_t nextHit(DrawTest test, size_t which, size_t from, size_t to, LeadingDraw leading = {}) {
    if (test.bound < RareHits::kMinWindowBound) leading = {};
    RareHits& hits = rareTests_.hits({test, leading}, nextHitHints_[which]);
    const uint64_t base = draws_.base();
    return static_cast<size_t>(hits.next(base + from, base + to, 1, 0) - base);
  }

  // The kernels the stream computes with, which walks over its draws use too.
  const Kernels& kernels() const { return kernels_; }

  // Makes the draws before `position` without looking at them.
  // REQUIRES: next position <= position <= the end of the last reserve().
  void advanceTo(size_t position) { draws_.advanceTo(position); }

 private:
  size_t searchQuietCells(const StridedTest& marks, size_t cells, std::optional<int> digit,
                          char* row);
  // Makes the draws of `cells` quiet cells of `stride` draws, writing their
  // drawn digits where `digit` is an offset.
  void passCells(uint32_t stride, size_t cells, std::optional<int> digit, char* row) {
    if (digit) writeDrawnDigits(stride, cells, *digit, row);
    position_ += cells * stride;
  }
  void writeDrawnDigits(uint32_t stride, size_t cells, int digit, char* row);

  // Keeps the draws not yet made and appends a new block after them.
  void refill();

  // Switches between the draws computed a block ahead and the draws made
  // one at a time, at the same place of the stream.
  void startComputing();
  void stopComputing();
  // The upper half of the state after the next draw, which moves the stream on.
  uint16_t nextUpperHalf() {
    if (!computed_) return single_.nextUpperHalf(position_);
    if (draws_.next() == draws_.end()) refill();
    return draws_.take();
  }

  // Everything the stream keeps, but for its own few members: the draws,
  // their hits, the lanes, the drawn digits, the rare tests' hits. Made
  // first and ended last, as every piece after it keeps its room there.
  PageArena memory_;
  Kernels kernels_;
  // Positions in the stream count the draws from the first one on.
  uint32_t start_ = 0;  // the state before position 0
  bool computed_ = true;
  // While computed_: the draws of the buffer, from position draws_.base() on.
  DrawBuffer draws_;
  HitBitmapCache hits_;
  ParityHitCache parityHits_;
  // Otherwise: the stream's next position, and the draws made one at a time.
  uint64_t position_ = 0;
  SingleDraws single_;
  ArenaObject<DrawnDigits> digits_;  // made when first asked for
  RareTestSlots rareTests_;
  std::array<size_t, kMaxRareTests> nextHitHints_{};  // by the callers' `which`
  QuietCellSearch quiet_;
  ShownCellSearch shown_;
};

}  // namespace testgen

#endif  // FAST_STREAM_DRAW_STREAM_H_
