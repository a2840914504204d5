/*
 * Checks the quiet-cell scanners against counts worked out by hand and against each other. The
 * patterns differ in stride and in how a test is decided, by comparing with at most three hits or
 * by exact division. Hand-placed events probe vector ends, untested draws and the cut after the
 * last cell, while random draws compare the dispatched scanner with the serial one.
 */
#include "support/cell_scanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every pattern the recipes use, and a few more.
constexpr CellPattern kOneDraw = cellPattern({{30000, 0}});
// Eleven multiples of 3000 lie in 0 .. 32768, more than kMaxHits, so division decides this test;
// 30000 has only two, 0 and 30000, which are compared directly.
constexpr CellPattern kManyHits = cellPattern({{3000, 0}});
constexpr CellPattern kHalfRange = cellPattern({{34656, 0}});
constexpr CellPattern kTwoDraws = cellPattern({{4665, 0}, {10000, 0}});
constexpr CellPattern kNonZeroValue = cellPattern({{30000, 0}, {10, 5}});
// The empty test has bound 0: its draw widens the stride to 2 but is not tested.
constexpr CellPattern kLastUntested = cellPattern({{4665, 0}, {}});
constexpr CellPattern kThreeDraws = cellPattern({{4665, 0}, {456, 0}, {10000, 0}});
constexpr CellPattern kMiddleUntested = cellPattern({{4665, 0}, {4056, 0}, {}});

TEST(CellPatternTest, DivisionIsExactForEveryUpperHalf) {
  for (uint32_t bound = 2; bound <= 65535; bound = bound * 3 / 2 + 1) {
    const CellPattern pattern = cellPattern({{static_cast<uint16_t>(bound), 0}});
    const CellPattern::Test& test = pattern.tests[0];
    // From bound 10923 up, at most three multiples fit in the range, so no multiplier is made.
    if (test.hitCount != 0) continue;
    for (uint32_t h = 0; h <= 32768; ++h) {
      ASSERT_EQ((h * test.multiplier) >> (16 + test.shift), h / bound) << "bound " << bound;
    }
  }
}

// Upper halves with events placed at chosen draws, the rest quiet.
std::vector<uint16_t> quietDraws(size_t count, std::vector<std::pair<size_t, uint16_t>> events) {
  // The vector scanner reads whole rounds and may load values past the last draw, hence the
  // padding. The filler 1, 2, 3 meets no test of the patterns above.
  std::vector<uint16_t> upper(count + DrawStream::kPadding);
  for (size_t n = 0; n < upper.size(); ++n) upper[n] = static_cast<uint16_t>(1 + n % 3);
  for (auto [at, value] : events) upper[at] = value;
  return upper;
}

template <CellPattern kPattern>
void expectBothScannersCount(const std::vector<uint16_t>& upper, size_t cells, size_t expected,
                             const char* name) {
  EXPECT_EQ(countQuietCellsSerially<kPattern>(upper.data(), cells), expected) << name;
  // This runs the AVX2 scanner where the processor has it, and otherwise the serial one again.
  EXPECT_EQ(countQuietCells<kPattern>(upper.data(), cells), expected) << name;
}

TEST(CountQuietCellsTest, FindsTheFirstEventCell) {
  // Events at the first and last cells and across vector ends; an event in
  // an untested draw or past the last cell counts for nothing.
  expectBothScannersCount<kOneDraw>(quietDraws(1000, {}), 1000, 1000, "none");
  expectBothScannersCount<kOneDraw>(quietDraws(1000, {{0, 30000}}), 1000, 0, "first");
  expectBothScannersCount<kOneDraw>(quietDraws(1000, {{999, 0}}), 1000, 999, "last");
  // Draw 999 shares a vector with the last seven counted draws, 992 to 998, so its hit has to be
  // masked off.
  expectBothScannersCount<kOneDraw>(quietDraws(1000, {{999, 0}}), 999, 999, "past the end");
  expectBothScannersCount<kOneDraw>(quietDraws(100, {{32, 32768}}), 100, 100, "32768 is no multiple");
  expectBothScannersCount<kManyHits>(quietDraws(100, {{47, 27000}}), 100, 47, "ninth multiple");
  expectBothScannersCount<kHalfRange>(quietDraws(100, {{47, 34656 % 32768}}), 100, 100, "only 0");
  expectBothScannersCount<kTwoDraws>(quietDraws(300, {{2 * 77 + 1, 20000}}), 150, 77, "second draw");
  expectBothScannersCount<kNonZeroValue>(quietDraws(300, {{2 * 5 + 1, 25}}), 150, 5, "value 5");
  expectBothScannersCount<kNonZeroValue>(quietDraws(300, {{2 * 5, 25}}), 150, 150, "wrong draw");
  expectBothScannersCount<kLastUntested>(quietDraws(300, {{2 * 9 + 1, 0}}), 150, 150, "untested");
  expectBothScannersCount<kThreeDraws>(quietDraws(900, {{3 * 17 + 1, 912}}), 300, 17, "middle draw");
  expectBothScannersCount<kThreeDraws>(quietDraws(900, {{3 * 299 + 2, 0}}), 300, 299, "last cell");
  // The 0 at draw 122 is untested and passed over; 4056 at draw 124 ends the count at cell 124 / 3
  // = 41.
  expectBothScannersCount<kMiddleUntested>(quietDraws(900, {{3 * 40 + 2, 0}, {3 * 41 + 1, 4056}}),
                                           300, 41, "after an untested draw");
  expectBothScannersCount<kTwoDraws>(quietDraws(10, {}), 0, 0, "no cells");
}

TEST(CountQuietCellsTest, SameAsSerialOnRandomDraws) {
  RandomSource random(2110872);
  std::vector<uint16_t> upper(3000 + DrawStream::kPadding);
  for (int round = 0; round < 2000; ++round) {
    for (uint16_t& h : upper) h = random.draw(65535);
    // At most 999 cells of three draws are scanned, 2997 values, which the 3000 cover.
    const size_t cells = static_cast<size_t>(round) % 1000;
    ASSERT_EQ(countQuietCells<kNonZeroValue>(upper.data(), cells),
              countQuietCellsSerially<kNonZeroValue>(upper.data(), cells));
    ASSERT_EQ(countQuietCells<kThreeDraws>(upper.data(), cells),
              countQuietCellsSerially<kThreeDraws>(upper.data(), cells));
    ASSERT_EQ(countQuietCells<kManyHits>(upper.data(), cells),
              countQuietCellsSerially<kManyHits>(upper.data(), cells));
  }
}

}  // namespace
