// What the walks over quiet cells derive from a recipe's cell pattern
// (patterns/cell_pattern.h): the divisors of its tests, the draws to mark, which
// of its tests are rare, and the walk that passes its cells.

#ifndef PATTERNS_CELL_PLAN_H_
#define PATTERNS_CELL_PLAN_H_

#include <algorithm>
#include <array>
#include <cstdint>

#include "patterns/draw_tests.h"

namespace testgen {

// The most draws a cell makes, long cells included.
inline constexpr int kMaxCellDraws = 5;

// The walks that pass quiet cells, from the cheapest on.
enum class Walk {
  // Only rare tests look at the draws: the cells are passed from hit to hit
  // without computing their draws.
  kRareCells,
  // The same, the cells showing draw(2) of one of their draws, read from one
  // period of those digits.
  kDrawnDigitCells,
  // The same, and a hit of one rare test only shows another digit.
  kShownDigitCells,
  // Draws computed a block ahead, every test and trigger marked in bitmaps.
  kComputedCells,
  // Long cells of which only rare tests make events: only the trigger is
  // marked, and the events come from the rare tests' hits.
  kTriggeredCells,
  // The same, for cells of two draws whose second is the trigger, long ones
  // of four: they keep the grid of the cells, and 64 places go at a time.
  kPairedLongCells,
  // The same, long ones of five: each moves the grid, one long cell a step.
  kShiftingLongCells,
};

struct CellPlan {
  // By offset: the divisors of the tests' bounds, so that a cell looked at
  // alone is decided without a divide instruction.
  std::array<Divisor, kMaxCellDraws> divisors{};
  std::array<Divisor, kMaxCellDraws> longDivisors{};
  Divisor triggerDivisor{};
  // The tests and the trigger of a short cell's draws, which mark the cells
  // to look at.
  StridedTest marks{};
  // Only rare tests look at the draws, and there are no long cells.
  bool rare = false;
  // Long cells where only rare tests make events: the trigger, tested at
  // every position, and the rare tests, each once.
  bool rareEvents = false;
  StridedTest triggerMarks{};
  std::array<DrawTest, kMaxCellDraws> rareTests{};
  int rareTestCount = 0;
  // For a rare test of one later draw of long cells alone, the trigger that
  // stands before that draw in a long cell: a hit without it is none.
  std::array<LeadingDraw, kMaxCellDraws> rareLeading{};
  Walk walk = Walk::kRareCells;
};

// The plan of `pattern`, a CellPattern.
template <class Pattern>
constexpr CellPlan planCells(const Pattern& pattern) {
  CellPlan plan;
  plan.marks.stride = pattern.stride;
  plan.rare = !pattern.hasLongCells();
  for (int offset = 0; offset < pattern.stride; ++offset) {
    const DrawTest& test = pattern.tests[offset];
    plan.marks.byOffset[offset] = test;
    if (!test.tests()) continue;
    plan.divisors[offset] = Divisor::of(test.bound);
    if (test.bound < kMinRareBound) plan.rare = false;
  }
  if (pattern.hasLongCells()) {
    const int triggerOffset = *pattern.triggerOffset;
    plan.marks.byOffset[triggerOffset] = pattern.trigger;
    plan.triggerDivisor = Divisor::of(pattern.trigger.bound);
    plan.triggerMarks.byOffset[0] = pattern.trigger;
    for (int offset = pattern.stride; offset < pattern.longStride; ++offset) {
      const DrawTest& test = pattern.longTests[offset];
      if (test.tests()) plan.longDivisors[offset] = Divisor::of(test.bound);
    }
    plan.rareEvents = true;
    for (const auto* tests : {&pattern.tests, &pattern.longTests}) {
      for (const DrawTest& test : *tests) {
        if (!test.tests()) continue;
        if (test.bound < kMinRareBound) plan.rareEvents = false;
        const auto known = plan.rareTests.begin() + plan.rareTestCount;
        if (std::find(plan.rareTests.begin(), known, test) == known) {
          plan.rareTests[static_cast<size_t>(plan.rareTestCount++)] = test;
        }
      }
    }
    for (int t = 0; t < plan.rareTestCount; ++t) {
      const DrawTest test = plan.rareTests[static_cast<size_t>(t)];
      const auto count = [&](const std::array<DrawTest, kMaxCellDraws>& tests) {
        return std::count(tests.begin(), tests.end(), test);
      };
      if (count(pattern.tests) == 0 && count(pattern.longTests) == 1) {
        const auto at = std::find(pattern.longTests.begin(), pattern.longTests.end(), test);
        plan.rareLeading[static_cast<size_t>(t)] = {
            pattern.trigger, static_cast<uint16_t>(at - pattern.longTests.begin() - triggerOffset)};
      }
    }
  }

  if (pattern.showsDigits()) {
    plan.walk = Walk::kShownDigitCells;
  } else if (plan.rare) {
    plan.walk = pattern.digit ? Walk::kDrawnDigitCells : Walk::kRareCells;
  } else if (!plan.rareEvents) {
    plan.walk = Walk::kComputedCells;
  } else if (pattern.stride == 2 && *pattern.triggerOffset == 1 && pattern.longStride == 4) {
    plan.walk = Walk::kPairedLongCells;
  } else if (pattern.stride == 2 && *pattern.triggerOffset == 1 && pattern.longStride == 5) {
    plan.walk = Walk::kShiftingLongCells;
  } else {
    plan.walk = Walk::kTriggeredCells;
  }
  return plan;
}

}  // namespace testgen

#endif  // PATTERNS_CELL_PLAN_H_
