#include "fast/walks/quiet_walks.h"

#include <gtest/gtest.h>

#include <string>

#include "fast/walks/serial_walk.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

// The patterns of the recipes, and a few that only the scanner knows.
constexpr CellPattern kOneDraw = cellPattern({{30000, 0}});
constexpr CellPattern kManyHits = cellPattern({{3000, 0}});
constexpr CellPattern kTwoDraws = cellPattern({{4665, 0}, {10000, 0}});
constexpr CellPattern kThreeDraws = cellPattern({{4665, 0}, {456, 0}, {10000, 0}});
constexpr CellPattern kDrawnDigit = withDigit(cellPattern({{4665, 0}, {}}), 1);
constexpr CellPattern kDrawnDigitOfThree = withDigit(cellPattern({{4665, 0}, {4056, 0}, {}}), 2);
constexpr CellPattern kFrequentEvents = cellPattern({{7, 3}, {}});
constexpr CellPattern kLongCells =
    withLongCells(cellPattern({{30000, 0}, {}}), 1, {10, 5}, {{4660, 0}, {}});
constexpr CellPattern kLongerCells =
    withLongCells(cellPattern({{10000, 0}, {}}), 1, {10, 5}, {{4660, 0}, {4056, 0}, {}});
constexpr CellPattern kMostlyLong =
    withLongCells(cellPattern({{}, {}, {}}), 0, {3, 1}, {{50, 0}, {}});
// Long cells that only rare tests make events of, of every stride: with a
// drawn digit in short cells, and long cells that move the grid.
constexpr CellPattern kTriggeredThirds =
    withLongCells(withDigit(cellPattern({{600, 0}, {}, {}}), 2), 1, {7, 2}, {{900, 0}, {}});
constexpr CellPattern kTriggeredSingles =
    withLongCells(cellPattern({{}}), 0, {5, 1}, {{700, 0}, {}});
// Cells that show a digit where a rare test is met: as a plain one of test
// 11 does, and so often that walks keep more of them than they can.
constexpr CellPattern kShownZeros = withShownDigit(cellPattern({{4665, 0}, {10000, 0}}), 1, '0');
constexpr CellPattern kShownZerosOfThree =
    withShownDigit(cellPattern({{4665, 0}, {456, 0}, {10000, 0}}), 2, '0');
constexpr CellPattern kManyShown =
    withShownDigit(cellPattern({{RareHits::kMinBound, 3}, {}}), 0, 'x');
constexpr CellPattern kManyShownLast =
    withShownDigit(cellPattern({{}, {}, {RareHits::kMinBound, 3}}), 2, 'x');
constexpr CellPattern kOnlyShown = withShownDigit(cellPattern({{5000, 0}}), 0, '0');

// Walks the same stream both ways, many times over, with the event cell
// after each walk made by hand: the walks must agree on the cells, the
// digits, the shown cells and the draws made.
void expectSameWalks(const CellPattern& pattern, const char* name) {
  for (const Extensions& level : forcedLevels()) {
    SCOPED_TRACE(describe(level));
    DrawStream fast(36796489, chooseKernels(level));
    DrawStream serial(36796489, chooseKernels(Extensions{}));
    for (int round = 0; round < 3000; ++round) {
      const size_t cells = static_cast<size_t>(round) * 7919 % 1001;
      std::string fastRow(cells, '.');
      std::string serialRow(cells, '.');
      ShownCells fastShown;
      ShownCells serialShown;
      const size_t fastWalked = walkQuietCells(fast, pattern, cells, fastRow.data());
      if (pattern.showsDigits()) fastShown = fast.shownCells();
      const size_t serialWalked =
          walkQuietCellsSerially(serial, pattern, cells, serialRow.data(), serialShown);
      ASSERT_EQ(fastWalked, serialWalked) << name << ", round " << round;
      ASSERT_EQ(fastRow, serialRow) << name << ", round " << round;
      ASSERT_EQ(fastShown.count, serialShown.count) << name << ", round " << round;
      for (size_t n = 0; n < fastShown.count; ++n) {
        ASSERT_EQ(fastShown.places[n], serialShown.places[n]) << name << ", round " << round;
      }
      for (int n = 0; n < 1 + round % 4; ++n)
        ASSERT_EQ(fast.draw(65535), serial.draw(65535)) << name;
    }
  }
}

TEST(WalkQuietCellsTest, SameAsCellByCell) {
  expectSameWalks(kOneDraw, "one draw");
  expectSameWalks(kManyHits, "many hits");
  expectSameWalks(kTwoDraws, "two draws");
  expectSameWalks(kThreeDraws, "three draws");
  expectSameWalks(kDrawnDigit, "drawn digit");
  expectSameWalks(kDrawnDigitOfThree, "drawn digit of three");
  expectSameWalks(kFrequentEvents, "frequent events");
  expectSameWalks(kLongCells, "long cells");
  expectSameWalks(kLongerCells, "longer cells");
  expectSameWalks(kMostlyLong, "mostly long cells");
  expectSameWalks(kTriggeredThirds, "triggered cells of three draws");
  expectSameWalks(kTriggeredSingles, "triggered cells of one draw");
  expectSameWalks(kShownZeros, "shown zeros");
  expectSameWalks(kShownZerosOfThree, "shown zeros of three draws");
  expectSameWalks(kManyShown, "many shown cells");
  expectSameWalks(kManyShownLast, "many shown cells, shown by the last draw");
  expectSameWalks(kOnlyShown, "only shown cells");
}

TEST(WalkQuietCellsTest, StopsBeforeTheFirstEvent) {
  // From seed 1 the first four draw(50) are 46, 30, 32, 40: the cell whose
  // draw(50) yields 32 is the third, after two quiet ones.
  DrawStream draws(1, chooseKernels(Extensions{}));
  char row[8];
  EXPECT_EQ(walkQuietCells(draws, cellPattern({{50, 32}}), 8, row), 2u);
  EXPECT_EQ(draws.draw(50), 32);
  EXPECT_EQ(draws.draw(50), 40);
}

}  // namespace

}  // namespace testgen
