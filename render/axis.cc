/*
 * Converts between cells and pixels along one axis in integer arithmetic. One of the two scale
 * factors is 1, so the same formulas serve reducing and enlarging.
 */
#include "render/axis.h"

#include <algorithm>

namespace testgen {

Axis Axis::reducing(CellSpan cells, int cellsPerPixel) { return Axis(cells, cellsPerPixel, 1); }

Axis Axis::enlarging(CellSpan cells, int pixelsPerCell) { return Axis(cells, 1, pixelsPerCell); }

int Axis::pixels() const {
  // Rounds up: 1000 cells at 3 per pixel need 1002 / 3 = 334 pixels.
  return (cells_.count() + cellsPerPixel_ - 1) / cellsPerPixel_ * pixelsPerCell_;
}

std::optional<PixelSpan> Axis::pixelsOf(CellSpan cells) const {
  const int first = std::max(cells.first, cells_.first);
  const int last = std::min(cells.last, cells_.last);
  if (first > last) return std::nullopt;
  return PixelSpan{(first - cells_.first) / cellsPerPixel_ * pixelsPerCell_,
                   ((last - cells_.first) / cellsPerPixel_ + 1) * pixelsPerCell_};
}

CellSpan Axis::cellsOf(int pixel) const {
  const int first = cells_.first + pixel / pixelsPerCell_ * cellsPerPixel_;
  // In that example pixel 333 starts at cell 1000, and the cut keeps it from claiming cells 1001
  // and 1002.
  return {first, std::min(first + cellsPerPixel_ - 1, cells_.last)};
}

}  // namespace testgen
