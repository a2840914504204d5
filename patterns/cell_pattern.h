// What a recipe declares for the fast picture path: how its cells draw while
// nothing happens in them, so that a scanner can walk the draws to come over
// such cells, writing the digits they show, and hand only the cells where
// something happens to the recipe's own pictureCell.
//
// A scanning recipe adds two steps to the four of every recipe (core/recipe.h):
//
//   void startRow(char* row, int32_t i, int16_t columns) const;
//       writes the digits that quiet cells of row i show, where their draws
//       do not decide them;
//   QuietRun quietRun(int32_t i, int16_t j) const;
//       how the cells from (i, j) on draw while nothing happens;
//
// and may declare a third:
//
//   const char* quietLine(int32_t i, int16_t columns);
//       row i as startRow writes it, then CR LF, in memory that stays
//       unchanged for the rest of the run, as long as `columns` does; a row in
//       which nothing happens then goes out as its quiet line.
//
// Its pictureCell takes the fast path's DrawStream and StandInWindow as its
// random source and window.

#ifndef PATTERNS_CELL_PATTERN_H_
#define PATTERNS_CELL_PATTERN_H_

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "core/test_params.h"
#include "patterns/cell_plan.h"
#include "patterns/draw_tests.h"

namespace testgen {

// How a cell draws while nothing happens. A short cell makes `stride`
// draws; it is an event, for pictureCell to make, when one of them meets its
// test. Its digit is the one that the row starts with, or draw(2) of the
// draw at `digit`, or `shownDigit` where the draw at shown->offset meets
// shown->test, which makes no event. With long cells, a short cell whose draw
// at `triggerOffset` meets `trigger` is a long cell instead: it makes
// `longStride` draws, is an event when one of the draws after the short ones
// meets its test, and shows draw(2) of its last draw.
//
// Made by the builders below, which check what they are given at compile
// time and work out the plan of the walks.
struct CellPattern {
  static constexpr int kMaxDraws = kMaxCellDraws;
  static constexpr int kMaxStride = StridedTest::kMaxStride;

  int stride = 1;
  std::array<DrawTest, kMaxDraws> tests{};  // by offset
  std::optional<int> digit;
  std::optional<ShownTest> shown;
  char shownDigit = 0;
  std::optional<int> triggerOffset;
  DrawTest trigger{};
  int longStride = 0;
  std::array<DrawTest, kMaxDraws> longTests{};  // by offset, from `stride` on

  CellPlan plan{};

  constexpr bool hasLongCells() const { return triggerOffset.has_value(); }
  constexpr bool showsDigits() const { return shown.has_value(); }
  // Whether the walk over quiet cells writes digits into the row.
  constexpr bool writesDigits() const { return digit || hasLongCells(); }
};

// A short cell with one test for each of its draws, in the order it makes them.
constexpr CellPattern cellPattern(std::initializer_list<DrawTest> draws) {
  if (draws.size() == 0 || draws.size() > CellPattern::kMaxStride)
    throw "a cell makes 1 to 3 draws";
  CellPattern pattern;
  pattern.stride = static_cast<int>(draws.size());
  int offset = 0;
  for (const DrawTest& draw : draws) {
    if (draw.bound == 1) throw "a draw below 1 always yields 0";
    pattern.tests[offset++] = draw;
  }
  pattern.plan = planCells(pattern);
  return pattern;
}

// The same cells, showing draw(2) at `offset` as their digit.
constexpr CellPattern withDigit(CellPattern pattern, int offset) {
  if (offset < 0 || offset >= pattern.stride || pattern.tests[offset].tests()) {
    throw "the digit is an untested draw of the cell";
  }
  if (pattern.showsDigits()) throw "a cell shows a drawn digit or a shown one";
  pattern.digit = offset;
  pattern.plan = planCells(pattern);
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
  pattern.trigger = trigger;
  pattern.longStride = pattern.stride + static_cast<int>(more.size());
  int at = pattern.stride;
  for (const DrawTest& draw : more) {
    if (draw.bound == 1) throw "a draw below 1 always yields 0";
    pattern.longTests[at++] = draw;
  }
  if (pattern.longTests[pattern.longStride - 1].tests()) throw "the digit draw is untested";
  pattern.plan = planCells(pattern);
  return pattern;
}

// The same cells, whose test at `offset` makes no event: a cell whose draw
// there meets it, and no other test, shows `digit`. Such cells are passed
// without computing their draws, and their hits found as rare events are.
constexpr CellPattern withShownDigit(CellPattern pattern, int offset, char digit) {
  if (!pattern.plan.rare || pattern.digit || offset < 0 || offset >= pattern.stride ||
      !pattern.tests[offset].tests()) {
    throw "a shown digit comes from a rare test of a cell without a drawn digit";
  }
  pattern.shown = ShownTest{pattern.tests[offset], offset};
  pattern.shownDigit = digit;
  pattern.tests[offset] = {};
  pattern.plan = planCells(pattern);
  return pattern;
}

// What the cells from a given one on do while nothing happens.
struct QuietRun {
  const CellPattern& pattern;
  // A column at which something happens whatever the draws (a pending
  // partner cell, a fixed paste); kNoStop, a column past every row, where
  // nothing does.
  int16_t stop = kNoStop;

  static constexpr int16_t kNoStop = kMaxColumns + 1;
};

// The stop for a column that may lie right of the picture.
constexpr int16_t stopAt(int32_t column) {
  return column < QuietRun::kNoStop ? static_cast<int16_t>(column) : QuietRun::kNoStop;
}

}  // namespace testgen

#endif  // PATTERNS_CELL_PATTERN_H_
