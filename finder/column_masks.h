// Masks of the columns of a line, one bit a column and one word a block of
// 64, from what each column holds.

#ifndef FINDER_COLUMN_MASKS_H_
#define FINDER_COLUMN_MASKS_H_

#include <cstdint>

#include "cpu/extensions.h"
#include "finder/column_automaton.h"
#include "finder/row_dictionary.h"

namespace testgen {

// The kernels that make masks, in the forms chosen for the finder:
// - findMatchColumns: bit c, states[c] >= firstMatch, for listing what a
//   line completes;
// - findOtherRows: bit c, ids[c] == kOtherRow, the windows that are no
//   template row.
// REQUIRES of their calls: `columns` a multiple of 64; for findMatchColumns
//   every state below 2^15.
struct ColumnMaskKernels {
  void (*findMatchColumns)(const AutomatonState* states, int columns, AutomatonState firstMatch,
                           uint64_t* matches);
  void (*findOtherRows)(const RowId* ids, int columns, uint64_t* others);
};

// The widest forms that `extensions` run.
ColumnMaskKernels chooseColumnMaskKernels(const Extensions& extensions);

}  // namespace testgen

#endif  // FINDER_COLUMN_MASKS_H_
