// The cell that a recipe aims at next: in the template phase the cell of the
// next template zero or defect, in the picture phase the partner cell of the
// last defect.

#ifndef RECIPES_CELL_TARGET_H_
#define RECIPES_CELL_TARGET_H_

#include <cstdint>

#include "core/random_source.h"

namespace testgen {

struct CellTarget {
  int32_t column = 0;
  int32_t row = 0;

  constexpr bool is(int32_t r, int32_t c) const { return r == row && c == column; }
};

// The column, then the row, each the sum of four draw(50), div 4: a value in
// 0 .. 49, of which 0 matches no cell.
inline CellTarget drawCellTarget(RandomSource& random) {
  CellTarget target;
  target.column = sumOfDraws(random, 4, 50) / 4;
  target.row = sumOfDraws(random, 4, 50) / 4;
  return target;
}

}  // namespace testgen

#endif  // RECIPES_CELL_TARGET_H_
