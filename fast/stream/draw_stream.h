// The draws of a random source computed a block ahead, so that the picture
// phase reads them instead of stepping the generator once per draw. draw()
// gives the same values in the same order as RandomSource::draw; reserve()
// and hits() let a scanner look at the draws to come, and at which of them
// meet a test, without making them. For cells that only rare tests look at,
// skipQuietCells() passes over the draws without computing them at all.

#ifndef FAST_STREAM_DRAW_STREAM_H_
#define FAST_STREAM_DRAW_STREAM_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "core/random_source.h"
#include "cpu/extensions.h"
#include "fast/draws/draw_lanes.h"
#include "fast/draws/draw_tests.h"
#include "fast/draws/drawn_digits.h"
#include "fast/draws/hit_bitmaps.h"
#include "fast/draws/vector_draw_tests.h"
#include "fast/hits/rare_hits.h"
#include "port/page_arena.h"

namespace testgen {

// The cells of a walk whose draw meets its ShownTest, by their place among
// the cells walked (0 for the first), from left to right.
struct ShownCells {
  // A walk with more ends before the cell after the last it keeps.
  static constexpr size_t kMax = 4;
  size_t count = 0;
  std::array<uint16_t, kMax> places{};
};

class DrawStream {
 public:
  // Draws computed at once: large against kMaxReserve, so that little is
  // moved when a block is appended, and small enough for the cache.
  static constexpr size_t kBlock = DrawLanes::kBlock;
  // The most draws that reserve() provides at once: a row of 1000 cells of
  // up to five draws each, and the draws of the cell after them.
  static constexpr size_t kMaxReserve = 8192;
  // The most tests whose hits are kept at once.
  static constexpr size_t kMaxTests = 8;

  // The most rare tests whose hits are kept at once.
  static constexpr size_t kMaxRareTests = 8;
  // The shortest window of draws whose hits are found at once.
  static constexpr uint32_t kMinRareWindow = RareHits::kMinWindow;
  // The fewest bytes of a rare test's hits that make the stream keep them
  // in huge pages, and the hits of every test after it: a huge page costs
  // about as much as 64 ordinary ones, whose 256 KiB it replaces.
  static constexpr uint64_t kMinHugePageBytes = uint64_t{256} << 10;
  // The most bytes of huge pages for hits: tests whose hits do not fit in
  // them any more are found in shorter windows.
  static constexpr uint64_t kMaxHugePageBytes = uint64_t{4} << 20;

  // Obtains all the memory that the stream needs, to compute with
  // `extensions`; `expectedDraws`, about how many draws it will make, sets
  // the windows in which the hits of rare tests are found at a time: no
  // longer than needed. Nothing the stream does later allocates. Check
  // reserved(), then start().
  // REQUIRES: the processor runs `extensions`.
  DrawStream(const Extensions& extensions, uint64_t expectedDraws);
  // A stream that is reserved and started at once.
  DrawStream(uint32_t state, const Extensions& extensions,
             uint64_t expectedDraws = RareHits::kWindow);
  DrawStream(const DrawStream&) = delete;
  DrawStream& operator=(const DrawStream&) = delete;
  ~DrawStream();

  // Whether the memory of the stream was obtained.
  bool reserved() const { return upper_ != nullptr; }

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
    const uint32_t stride = static_cast<uint32_t>(marks.stride);
    const uint64_t end = position_ + cells * stride;
    if (computed_ || position_ > eventAt_ || (end > eventAt_ && !eventFound_) ||
        !(marks == quietMarks_) || !onGrid(static_cast<uint32_t>(position_ - quietFrom_), stride)) {
      return searchQuietCells(marks, cells, digit, row);
    }
    const size_t passed = end > eventAt_ ? cellsIn(eventAt_ - position_, stride) : cells;
    passCells(stride, passed, digit, row);
    return passed;
  }

  // skipQuietCells for cells of no drawn digit in which a hit of `shown`
  // makes no event: the cells passed whose draw meets it are shownCells().
  // REQUIRES: what skipQuietCells requires; shown.test is rare as those of
  // `marks` are, and shown.offset < marks.stride tests nothing there.
  size_t skipQuietCells(const StridedTest& marks, size_t cells, const ShownTest& shown) {
    const uint64_t from = computed_ ? base_ + next_ : position_;
    const size_t passed = skipQuietCells(marks, cells);
    shown_.count = 0;
    // Most walks end before the next draw of any cell or offset that meets
    // the test, which the last search for one found ahead.
    if (position_ <= shownQuietUntil_ && shown.test == shownTest_) return passed;
    return findShownCells(from, static_cast<uint32_t>(marks.stride), shown, passed);
  }

  // The shown cells of the last skipQuietCells with a ShownTest.
  const ShownCells& shownCells() const { return shown_; }

  // Makes sure that the next `count` draws are computed, and returns the
  // position of the next draw in upper() and in the hits. The positions
  // stay valid until the next call of reserve(), draw() or skipQuietCells().
  // REQUIRES: count <= kMaxReserve.
  size_t reserve(size_t count) {
    if (!computed_) startComputing();
    if (end_ - next_ < count) refill();
    return next_;
  }

  // The upper halves of the computed draws, by position.
  const uint16_t* upper() const { return upper_; }

  // Bit p (of word p / 64, bit p % 64) is set when the draw at position p
  // meets test.at(p, phase), for the positions of the words that hold
  // [from, to) and of the word after them; no bit is set for a position
  // past the computed draws. Hits are found only where they are asked for,
  // once. REQUIRES: from <= to <= the end of the last reserve().
  const uint64_t* hits(const StridedTest& test, size_t phase, size_t from, size_t to);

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
  const uint32_t* parityHits(const StridedTest& test, size_t parity, size_t from, size_t to);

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
    RareHits& hits = rareHits({test, leading}, nextHitHints_[which]);
    return static_cast<size_t>(hits.next(base_ + from, base_ + to, 1, 0) - base_);
  }

  // The extensions the stream computes with, which walks over its draws use too.
  const Extensions& extensions() const { return extensions_; }

  // Makes the draws before `position` without looking at them.
  // REQUIRES: next position <= position <= the end of the last reserve().
  void advanceTo(size_t position) { next_ = position; }

 private:
  // A refill keeps whole words of draws, fewer than kMaxReserve and a word.
  static constexpr size_t kCapacity = kMaxReserve + 64 + kBlock;
  // Words of hits for the draws, the word after them, and one that the
  // walks over cells read past the draws they use.
  static constexpr size_t kWords = kCapacity / 64 + 3;
  // Hits are found a word past the last draw asked for; the walks over
  // cells read draws a word further.
  static constexpr size_t kPadding = 192;

  struct Hits {
    PreparedTest test;
    size_t phase = 0;  // modulo the stride
    // The words found for the draws now in the buffer: [firstWord, endWord).
    size_t firstWord = 0;
    size_t endWord = 0;
    std::array<uint64_t, kWords> bits;
  };

  // The hits of one test by parity, for words [firstWord[q], endWord[q])
  // of parity q.
  struct ParityHits {
    StridedTest test;
    VectorTest vector;  // the form of its test
    std::array<size_t, 2> firstWord{};
    std::array<size_t, 2> endWord{};
    std::array<std::array<uint32_t, kWords>, 2> bits;
  };

  // How far a search looks for the next cell with a hit: some rows ahead.
  static constexpr uint64_t kSearchAhead = uint64_t{1} << 18;
  static_assert(kSearchAhead <= kMinRareWindow);

  size_t searchQuietCells(const StridedTest& marks, size_t cells, std::optional<int> digit,
                          char* row);
  // The shown cells of the `passed` cells from position `from` on, which
  // skipQuietCells passed, and a search for the next one ahead of them.
  size_t findShownCells(uint64_t from, uint32_t stride, const ShownTest& shown, size_t passed);
  // Whether a cell starts `distance` draws past the start of another.
  // REQUIRES: 1 <= stride <= StridedTest::kMaxStride.
  static bool onGrid(uint32_t distance, uint32_t stride) {
    return stride == 1 || (stride == 2 ? distance % 2 == 0 : distance % 3 == 0);
  }
  // The whole cells in `draws` draws, without a divide instruction.
  // REQUIRES: 1 <= stride <= StridedTest::kMaxStride.
  static uint64_t cellsIn(uint64_t draws, uint32_t stride) {
    return stride == 1 ? draws : stride == 2 ? draws / 2 : draws / 3;
  }
  // Makes the draws of `cells` quiet cells of `stride` draws, writing their
  // drawn digits where `digit` is an offset.
  void passCells(uint32_t stride, size_t cells, std::optional<int> digit, char* row) {
    if (digit) writeDrawnDigits(stride, cells, *digit, row);
    position_ += cells * stride;
  }
  void writeDrawnDigits(uint32_t stride, size_t cells, int digit, char* row);

  // Keeps the draws not yet made and appends a new block after them.
  void refill();
  // Moves the hits of the draws kept by a refill `words` words down.
  void keepHits(size_t words);
  // The hits by parity of `test`, with the words of parity q from
  // firstWord to where they are found yet: all of them where they do not
  // reach firstWord, or the test is another.
  ParityHits& parityHitsFrom(const StridedTest& test, size_t firstWord);

  // Switches between the draws computed a block ahead and the draws made
  // one at a time, at the same place of the stream.
  void startComputing();
  void stopComputing();
  // The upper half of the state after the next draw, which moves the stream on.
  uint16_t nextUpperHalf() {
    if (!computed_) {
      // Most draws made one at a time follow the one before.
      if (randomAt_ != position_) jumpRandom();
      ++position_;
      ++randomAt_;
      random_.draw(1);  // moves the state on: a draw reduces its upper half
      return static_cast<uint16_t>(random_.state() >> 16);
    }
    if (next_ == end_) refill();
    return upper_[next_++];
  }
  // Moves the random source, which makes the draws one at a time, to the
  // stream's position.
  void jumpRandom();
  // A rare test and the draw before its hits that they need, if any.
  struct RareTest {
    DrawTest test;
    LeadingDraw leading{};
    // Compared on every search: as its bytes, which are all of its value,
    // in two loads instead of a branch per member.
    bool operator==(const RareTest& other) const {
      return std::memcmp(this, &other, sizeof *this) == 0;
    }
  };
  static_assert(sizeof(RareTest) == 5 * sizeof(uint16_t), "a rare test has no padding");
  // The hits of `test`, looked up in the slot `hint` first, which is left
  // naming the test's slot.
  RareHits& rareHits(RareTest test, size_t& hint) {
    if (hint < rareTestsKnown_ && rareTests_[hint] == test) return *rareHits_[hint];
    return lookUpRareHits(test, hint);
  }
  RareHits& lookUpRareHits(RareTest test, size_t& hint);

  // The memory of the hits of a new rare test.
  std::span<uint32_t> takeHitMemory(DrawTest test);

  // Everything the stream keeps, but for its own few members: the draws,
  // their hits, the lanes, the drawn digits, the rare tests' hits.
  PageArena memory_;
  // Positions in the stream count the draws from the first one on.
  uint32_t start_ = 0;  // the state before position 0
  Extensions extensions_;
  uint32_t rareWindow_;
  bool computed_ = true;
  // While computed_: the draws of the buffer, from position base_ on.
  // The generator, after the last draw computed; made in its room when
  // first needed, as a stream that only passes quiet cells needs none.
  void* lanesRoom_ = nullptr;
  DrawLanes* lanes_ = nullptr;
  uint64_t lanesAt_ = 0;  // the position of the draw that the lanes make next
  uint64_t base_ = 0;
  size_t next_ = 0;
  size_t end_ = 0;
  // Otherwise: the stream's next position, and a random source that stands
  // before the draw at randomAt_.
  uint64_t position_ = 0;
  RandomSource random_{0};
  uint64_t randomAt_ = 0;
  // What the last search found ahead: from quietFrom_ on, the first cell of
  // quietMarks_ with a hit starts at eventAt_, or later where !eventFound_.
  StridedTest quietMarks_{};
  uint64_t quietFrom_ = 0;
  uint64_t eventAt_ = 0;
  bool eventFound_ = false;
  // The hits of the rare tests met so far, each made in the room of its
  // slot, and those tests, looked up often; the memory of each slot's hits,
  // once taken: the hits of the first test with many of them, and of those
  // after it, in huge pages.
  std::array<void*, kMaxRareTests> rareRooms_{};
  std::array<RareHits*, kMaxRareTests> rareHits_{};
  std::array<std::span<uint32_t>, kMaxRareTests> rareMemory_{};
  bool hugePageHits_ = false;
  std::array<RareTest, kMaxRareTests> rareTests_{};
  size_t rareTestsKnown_ = 0;
  std::array<size_t, StridedTest::kMaxStride> rareSlotHints_{};  // by offset in the cell
  std::array<size_t, kMaxRareTests> nextHitHints_{};             // by the callers' `which`
  void* digitsRoom_ = nullptr;
  DrawnDigits* digits_ = nullptr;  // made in its room when first asked for
  // What the last search for shown cells found ahead: no draw from the
  // last walk's end up to shownQuietUntil_ meets shownTest_, whose hits are
  // in slot shownHint_.
  DrawTest shownTest_{};
  uint64_t shownQuietUntil_ = 0;
  size_t shownHint_ = 0;
  ShownCells shown_;
  // Left uninitialized where they are written before they are read: a
  // stream that never computes draws touches none of their pages.
  uint16_t* upper_ = nullptr;  // kCapacity + kPadding of them
  Hits* hits_ = nullptr;       // kMaxTests of them
  size_t testsKnown_ = 0;
  ParityHits* parityHits_ = nullptr;
};

}  // namespace testgen

#endif  // FAST_STREAM_DRAW_STREAM_H_
