// What the walks ask of a cell's draws: whether it is an event, whether it
// is long, and its digit, each decided without a divide instruction.

#ifndef FAST_WALKS_CELL_DRAWS_H_
#define FAST_WALKS_CELL_DRAWS_H_

#include <cstddef>
#include <cstdint>

#include "patterns/cell_pattern.h"

namespace testgen {

// Whether one of the short cell's draws from `cell` on meets its test.
inline bool shortCellIsEvent(const CellPattern& pattern, const uint16_t* cell) {
  for (int offset = 0; offset < pattern.stride; ++offset) {
    const DrawTest& test = pattern.tests[offset];
    if (test.tests() && pattern.plan.divisors[offset].remainder(cell[offset]) == test.value) {
      return true;
    }
  }
  return false;
}

// Whether the cell's trigger makes it long.
inline bool isLongCell(const CellPattern& pattern, const uint16_t* cell) {
  return pattern.hasLongCells() && pattern.plan.triggerDivisor.remainder(
                                       cell[*pattern.triggerOffset]) == pattern.trigger.value;
}

// Whether one of a long cell's draws after the short ones meets its test.
inline bool longCellIsEvent(const CellPattern& pattern, const uint16_t* cell) {
  for (int offset = pattern.stride; offset < pattern.longStride; ++offset) {
    const DrawTest& test = pattern.longTests[offset];
    if (test.tests() && pattern.plan.longDivisors[offset].remainder(cell[offset]) == test.value) {
      return true;
    }
  }
  return false;
}

// The digit draw(2) yields for the upper half of its state.
inline char digitOf(uint16_t upper) { return static_cast<char>('0' + upper % 2); }

// Enough draws for `cells` cells of the longest kind and one more.
inline size_t drawsFor(const CellPattern& pattern, size_t cells) {
  const size_t longest =
      static_cast<size_t>(pattern.hasLongCells() ? pattern.longStride : pattern.stride);
  return (cells + 1) * longest;
}

}  // namespace testgen

#endif  // FAST_WALKS_CELL_DRAWS_H_
