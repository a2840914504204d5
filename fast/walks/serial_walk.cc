/*
 * Tests the cells one at a time over draws reserved up front, and moves the stream only once at
 * the end, to the first draw of the cell that stopped the walk or follows it.
 */
#include "fast/walks/serial_walk.h"

#include "fast/walks/cell_draws.h"

namespace testgen {

size_t walkQuietCellsSerially(DrawStream& draws, const CellPattern& pattern, size_t cells,
                              char* row, ShownCells& shown) {
  size_t p = draws.reserve(drawsFor(pattern, cells));
  const uint16_t* upper = draws.upper();
  shown.count = 0;
  size_t walked = 0;
  for (; walked < cells; ++walked) {
    const uint16_t* cell = upper + p;
    if (shortCellIsEvent(pattern, cell)) break;
    if (pattern.showsDigits() && pattern.shown->test.metBy(cell[pattern.shown->offset])) {
      // Leaves before p moves on, so the shown cell that finds the list full stays unwalked and
      // its draws are still to come.
      if (shown.count == ShownCells::kMax) break;
      shown.places[shown.count++] = static_cast<uint16_t>(walked);
    }
    if (isLongCell(pattern, cell)) {
      if (longCellIsEvent(pattern, cell)) break;
      row[walked] = digitOf(cell[pattern.longStride - 1]);
      p += static_cast<size_t>(pattern.longStride);
    } else {
      if (pattern.digit) row[walked] = digitOf(cell[*pattern.digit]);
      p += static_cast<size_t>(pattern.stride);
    }
  }
  draws.advanceTo(p);
  return walked;
}

}  // namespace testgen
