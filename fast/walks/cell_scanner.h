// The fast picture path: instead of calling the recipe once per cell, a
// scanner walks the draws to come over the cells where nothing happens,
// writing the digits they show, and hands the next cell where something
// happens to the recipe's own pictureCell. The draws made are exactly those
// that the recipe's steps would make one by one.
//
// A scanning recipe adds two steps to the four of every recipe:
//
//   void startRow(char* row, int32_t i, int16_t columns) const;
//       writes the digits that quiet cells of row i show, where their draws
//       do not decide them;
//   QuietRun quietRun(int32_t i, int16_t j) const;
//       how the cells from (i, j) on draw while nothing happens;
//
// and accepts a DrawStream as the random source of pictureCell. Cells whose
// draws only rare tests look at (CellPattern::rare) are passed without
// computing their draws; the others from draws computed a block ahead.

#ifndef FAST_WALKS_CELL_SCANNER_H_
#define FAST_WALKS_CELL_SCANNER_H_

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/test_params.h"
#include "fast/draws/draw_tests.h"
#include "fast/output/stand_in_window.h"
#include "fast/stream/draw_stream.h"

namespace testgen {

// How a cell draws while nothing happens. A short cell makes `stride`
// draws; it is an event, for pictureCell to make, when one of them meets its
// test. Its digit is the one that the row starts with, or draw(2) at offset
// `digit`, or `shownDigit` where its draw at shown.offset meets shown.test,
// which makes no event. Where a trigger is given, a short cell whose draw at
// `triggerOffset` meets it is a long cell instead: it makes `longStride`
// draws, is an event when one of the draws after the short ones meets its
// test, and shows draw(2) of its last draw.
struct CellPattern {
  static constexpr int kMaxDraws = 5;
  static constexpr int kMaxStride = StridedTest::kMaxStride;

  int stride = 1;
  std::array<DrawTest, kMaxDraws> tests{};  // by offset
  int digit = -1;
  ShownTest shown{};
  char shownDigit = 0;
  int triggerOffset = -1;
  DrawTest trigger{};
  int longStride = 0;
  std::array<DrawTest, kMaxDraws> longTests{};  // by offset, from `stride` on
  // The divisors of the tests' bounds: where a cell is looked at alone,
  // a test is decided without a divide instruction.
  std::array<Divisor, kMaxDraws> divisors{};
  std::array<Divisor, kMaxDraws> longDivisors{};
  Divisor triggerDivisor{};
  // The tests and the trigger of a short cell's draws, which mark the cells
  // to look at.
  StridedTest marks{};
  // Only rare tests look at the draws, and there are no long cells: quiet
  // cells are passed without computing their draws.
  bool rare = false;
  // Long cells where only rare tests make events: the draws are computed
  // for the trigger, which `triggerMarks` tests at every position, and the
  // events come from the hits of `rareTests`, each test once.
  bool rareEvents = false;
  StridedTest triggerMarks{};
  std::array<DrawTest, kMaxDraws> rareTests{};
  int rareTestCount = 0;
  // For a rare test of one later draw of long cells alone, the trigger
  // that stands before that draw in a long cell: a hit without it is none.
  std::array<LeadingDraw, kMaxDraws> rareLeading{};

  bool hasLongCells() const { return triggerOffset >= 0; }
  constexpr bool showsDigits() const { return shown.offset >= 0; }
  // Whether the walk over quiet cells writes digits into the row.
  bool writesDigits() const { return digit >= 0 || hasLongCells(); }
  bool meets(int offset, uint16_t upper) const {
    return tests[offset].tests() && divisors[offset].remainder(upper) == tests[offset].value;
  }
  bool longMeets(int offset, uint16_t upper) const {
    return longTests[offset].tests() &&
           longDivisors[offset].remainder(upper) == longTests[offset].value;
  }
  // REQUIRES: hasLongCells().
  bool triggers(uint16_t upper) const { return triggerDivisor.remainder(upper) == trigger.value; }
};

// A short cell with one test for each of its draws, in the order it makes them.
constexpr CellPattern cellPattern(std::initializer_list<DrawTest> draws) {
  if (draws.size() == 0 || draws.size() > CellPattern::kMaxStride)
    throw "a cell makes 1 to 3 draws";
  CellPattern pattern;
  pattern.stride = static_cast<int>(draws.size());
  pattern.marks.stride = pattern.stride;
  pattern.rare = true;
  int offset = 0;
  for (const DrawTest& draw : draws) {
    if (draw.bound == 1) throw "a draw below 1 always yields 0";
    if (draw.tests()) pattern.divisors[offset] = Divisor::of(draw.bound);
    if (draw.tests() && draw.bound < RareHits::kMinBound) pattern.rare = false;
    pattern.marks.byOffset[offset] = draw;
    pattern.tests[offset++] = draw;
  }
  return pattern;
}

// The same cells, showing draw(2) at `offset` as their digit.
constexpr CellPattern withDigit(CellPattern pattern, int offset) {
  if (offset < 0 || offset >= pattern.stride || pattern.tests[offset].tests()) {
    throw "the digit is an untested draw of the cell";
  }
  if (pattern.showsDigits()) throw "a cell shows a drawn digit or a shown one";
  pattern.digit = offset;
  return pattern;
}

// The same cells, long when the draw at `offset` meets `trigger`; `more` has
// a test for each draw that a long cell makes after the short ones, the last
// being its digit.
constexpr CellPattern withLongCells(CellPattern pattern, int offset, DrawTest trigger,
                                    std::initializer_list<DrawTest> more) {
  if (offset < 0 || offset >= pattern.stride || pattern.tests[offset].tests()) {
    throw "the trigger is an untested draw of the cell";
  }
  for (int later = offset + 1; later < pattern.stride; ++later) {
    if (pattern.tests[later].tests()) throw "a short cell tests nothing after its trigger";
  }
  if (more.size() == 0 || pattern.stride + more.size() > CellPattern::kMaxDraws) {
    throw "a long cell makes up to five draws, the last its digit";
  }
  if (trigger.bound < 2) throw "a trigger tests its draw";
  if (pattern.showsDigits()) throw "cells that show a digit have no long cells";
  pattern.triggerOffset = offset;
  pattern.rare = false;
  pattern.trigger = trigger;
  pattern.marks.byOffset[offset] = trigger;
  pattern.triggerDivisor = Divisor::of(trigger.bound);
  pattern.longStride = pattern.stride + static_cast<int>(more.size());
  int at = pattern.stride;
  for (const DrawTest& draw : more) {
    if (draw.bound == 1) throw "a draw below 1 always yields 0";
    if (draw.tests()) pattern.longDivisors[at] = Divisor::of(draw.bound);
    pattern.longTests[at++] = draw;
  }
  if (pattern.longTests[pattern.longStride - 1].tests()) throw "the digit draw is untested";
  pattern.triggerMarks.byOffset[0] = trigger;
  pattern.rareEvents = true;
  for (const auto* tests : {&pattern.tests, &pattern.longTests}) {
    for (const DrawTest& test : *tests) {
      if (!test.tests()) continue;
      if (test.bound < RareHits::kMinBound) pattern.rareEvents = false;
      const auto known = pattern.rareTests.begin() + pattern.rareTestCount;
      if (std::find(pattern.rareTests.begin(), known, test) == known) {
        pattern.rareTests[static_cast<size_t>(pattern.rareTestCount++)] = test;
      }
    }
  }
  for (int t = 0; t < pattern.rareTestCount; ++t) {
    const DrawTest test = pattern.rareTests[static_cast<size_t>(t)];
    const auto count = [&](const std::array<DrawTest, CellPattern::kMaxDraws>& tests) {
      return std::count(tests.begin(), tests.end(), test);
    };
    if (count(pattern.tests) == 0 && count(pattern.longTests) == 1) {
      const auto at = std::find(pattern.longTests.begin(), pattern.longTests.end(), test);
      pattern.rareLeading[static_cast<size_t>(t)] = {
          trigger, static_cast<uint16_t>(at - pattern.longTests.begin() - offset)};
    }
  }
  return pattern;
}

// The same cells, whose test at `offset` makes no event: a cell whose draw
// there meets it, and no other test, shows `digit`. Such cells are passed
// without computing their draws, and their hits found as rare events are.
constexpr CellPattern withShownDigit(CellPattern pattern, int offset, char digit) {
  if (!pattern.rare || pattern.digit >= 0 || offset < 0 || offset >= pattern.stride ||
      !pattern.tests[offset].tests()) {
    throw "a shown digit comes from a rare test of a cell without a drawn digit";
  }
  pattern.shown = {pattern.tests[offset], offset};
  pattern.shownDigit = digit;
  pattern.tests[offset] = {};
  pattern.marks.byOffset[offset] = {};
  return pattern;
}

// walkQuietCells for cells that are walked over computed draws.
size_t walkComputedCells(DrawStream& draws, const CellPattern& pattern, size_t cells, char* row);

// Walks the quiet cells of `pattern` from the stream's next draw on, at
// most `cells` of them, and makes their draws. Writes the digit of each
// cell whose digit is drawn into `row` (row[0] for the first cell), which
// may be null where the pattern writes no digits; where the pattern shows
// digits, the cells that show its digit are the stream's shownCells().
// Returns how many cells it walked: `cells`, or fewer when the next cell is
// an event or would be a shown cell past ShownCells::kMax.
inline size_t walkQuietCells(DrawStream& draws, const CellPattern& pattern, size_t cells,
                             char* row) {
  if (pattern.showsDigits()) return draws.skipQuietCells(pattern.marks, cells, pattern.shown);
  if (pattern.rare) return draws.skipQuietCells(pattern.marks, cells, pattern.digit, row);
  return walkComputedCells(draws, pattern, cells, row);
}

// The portable form of walkQuietCells, one cell after the other, which
// gives the shown cells in `shown`.
size_t walkQuietCellsSerially(DrawStream& draws, const CellPattern& pattern, size_t cells,
                              char* row, ShownCells& shown);

// Sets the cells from column `first` on that the last walk of `pattern`
// found to show its shown digit, if it shows any.
inline void setShownCells(StandInWindow& window, const CellPattern& pattern,
                          const DrawStream& draws, int16_t first) {
  if (!pattern.showsDigits()) return;
  const ShownCells& shown = draws.shownCells();
  for (size_t n = 0; n < shown.count; ++n) {
    window.setCell(first + shown.places[n], pattern.shownDigit);
  }
}

// What the cells from a given one on do while nothing happens.
struct QuietRun {
  const CellPattern& pattern;
  // A column at which something happens whatever the draws (a pending
  // partner cell, a fixed paste), or kNoStop.
  int16_t stop = kNoStop;

  static constexpr int16_t kNoStop = kMaxColumns + 1;
};

// The stop for a column that may lie right of the picture.
constexpr int16_t stopAt(int32_t column) {
  return column < QuietRun::kNoStop ? static_cast<int16_t>(column) : QuietRun::kNoStop;
}

template <class R>
concept ScanningRecipe = requires(R recipe, const R constRecipe, DrawStream& draws,
                                  StandInWindow& window, char* row, int32_t i, int16_t j) {
  constRecipe.startRow(row, i, j);
  { constRecipe.quietRun(i, j) } -> std::same_as<QuietRun>;
  recipe.pictureCell(draws, window, i, j);
};

// Generates row i into slot 0 of the window from column j on, the columns
// before it written already, or standing in.
template <ScanningRecipe R>
void scanRowFrom(R& recipe, DrawStream& draws, StandInWindow& window, int32_t i, int16_t j,
                 int16_t columns) {
  // Slot 0, once a walk writes digits into it: walks that write none leave
  // a line that stands in for the row where it is.
  char* row = nullptr;
  while (j <= columns) {
    const QuietRun run = recipe.quietRun(i, j);
    const size_t limit = static_cast<size_t>(std::min<int>(run.stop, columns + 1) - j);
    if (row == nullptr && run.pattern.writesDigits()) row = window.newest();
    char* at = row == nullptr ? nullptr : row + j - 1;
    const size_t walked = walkQuietCells(draws, run.pattern, limit, at);
    setShownCells(window, run.pattern, draws, j);
    j = static_cast<int16_t>(j + walked);
    if (j <= columns) {
      recipe.pictureCell(draws, window, i, j);
      ++j;
    }
  }
}

// Generates row i into slot 0 of the window. Every column is written, so the
// buffer needs no clearing: bytes from `columns` on are never written at all.
template <ScanningRecipe R>
void scanRow(R& recipe, DrawStream& draws, StandInWindow& window, int32_t i, int16_t columns) {
  recipe.startRow(window.newest(), i, columns);
  scanRowFrom(recipe, draws, window, i, 1, columns);
}

// A scanning recipe may also declare
//
//   const char* quietLine(int32_t i, int16_t columns);
//       row i as startRow writes it, then CR LF, in memory that stays
//       unchanged for the rest of the run, as long as `columns` does;
//
// a row in which nothing happens is then not written into its slot, and
// goes out as its quiet line unless a paste changes it.
template <class R>
concept LineRecipe = ScanningRecipe<R> && requires(R recipe, int32_t i, int16_t columns) {
  { recipe.quietLine(i, columns) } -> std::same_as<const char*>;
};

// Row i after a first walk of quiet cells up to column j, its quiet line
// standing in for it: the walk's shown cells, then the rest of the row from
// column j on, where the walk stopped short of the row's end. Kept out of
// line, so that the step of a row in which nothing happens stays small
// enough to be inlined into the frame's pass.
template <LineRecipe R>
[[gnu::noinline]] void scanRowFromEvent(R& recipe, DrawStream& draws, StandInWindow& window,
                                        int32_t i, int16_t j, int16_t columns) {
  window.standIn(recipe.quietLine(i, columns), columns);
  setShownCells(window, recipe.quietRun(i, 1).pattern, draws, 1);
  if (j > columns) return;
  recipe.pictureCell(draws, window, i, j);
  scanRowFrom(recipe, draws, window, i, static_cast<int16_t>(j + 1), columns);
}

// scanRow, out of line for the same reason.
template <LineRecipe R>
[[gnu::noinline]] void scanRowOutOfLine(R& recipe, DrawStream& draws, StandInWindow& window,
                                        int32_t i, int16_t columns) {
  scanRow(recipe, draws, window, i, columns);
}

// Makes the draws of row i. Returns true when nothing happens in it: the
// row is its quiet line, and slot 0 is left as it was. Otherwise generates
// the row into slot 0 as scanRow does, its quiet line standing in for it
// as long as the cells where something happens show the line's digits and
// no paste reaches it.
template <LineRecipe R>
bool scanRowUnlessQuiet(R& recipe, DrawStream& draws, StandInWindow& window, int32_t i,
                        int16_t columns) {
  const QuietRun run = recipe.quietRun(i, 1);
  if (!run.pattern.rare || run.pattern.digit >= 0) {
    scanRowOutOfLine(recipe, draws, window, i, columns);
    return false;
  }
  // Cells of this kind write nothing into the row while they are quiet.
  const size_t limit = static_cast<size_t>(std::min<int>(run.stop, columns + 1) - 1);
  const size_t quiet = walkQuietCells(draws, run.pattern, limit, nullptr);
  if (quiet == static_cast<size_t>(columns) &&
      (!run.pattern.showsDigits() || draws.shownCells().count == 0)) {
    return true;
  }
  scanRowFromEvent(recipe, draws, window, i, static_cast<int16_t>(1 + quiet), columns);
  return false;
}

}  // namespace testgen

#endif  // FAST_WALKS_CELL_SCANNER_H_
