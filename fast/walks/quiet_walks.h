// The walk over the quiet cells of a pattern: the one that its plan names,
// from the draws passed without computing them to the walks over computed
// draws.

#ifndef FAST_WALKS_QUIET_WALKS_H_
#define FAST_WALKS_QUIET_WALKS_H_

#include <cstddef>
#include <cstdint>

#include "fast/stream/draw_stream.h"
#include "fast/walks/computed_walk.h"
#include "fast/walks/triggered_walk.h"
#include "patterns/cell_pattern.h"

namespace testgen {

// Walks the quiet cells of `pattern` from the stream's next draw on, at
// most `cells` of them, and makes their draws. Writes the digit of each
// cell whose digit is drawn into `row` (row[0] for the first cell), which
// may be null where the pattern writes no digits; where the pattern shows
// digits, the cells that show its digit are the stream's shownCells().
// Returns how many cells it walked: `cells`, or fewer when the next cell is
// an event or would be a shown cell past ShownCells::kMax.
inline size_t walkQuietCells(DrawStream& draws, const CellPattern& pattern, size_t cells,
                             char* row) {
  switch (pattern.plan.walk) {
    case Walk::kShownDigitCells:
      return draws.skipQuietCells(pattern.plan.marks, cells, *pattern.shown);
    case Walk::kRareCells:
    case Walk::kDrawnDigitCells:
      return draws.skipQuietCells(pattern.plan.marks, cells, pattern.digit, row);
    case Walk::kComputedCells:
      return walkComputedCells(draws, pattern, cells, row);
    case Walk::kTriggeredCells:
    case Walk::kPairedLongCells:
    case Walk::kShiftingLongCells:
      break;
  }
  return walkTriggeredCells(draws, pattern, cells, row);
}

// Sets the cells from column `first` on that the last walk of `pattern`
// found to show its shown digit, if it shows any.
template <class Window>
void setShownCells(Window& window, const CellPattern& pattern, const DrawStream& draws,
                   int16_t first) {
  if (!pattern.showsDigits()) return;
  const ShownCells& shown = draws.shownCells();
  for (size_t n = 0; n < shown.count; ++n) {
    window.setCell(first + shown.places[n], pattern.shownDigit);
  }
}

}  // namespace testgen

#endif  // FAST_WALKS_QUIET_WALKS_H_
