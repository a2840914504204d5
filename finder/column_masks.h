// Masks of the columns of a line, one bit a column and one word a block of
// 64, from what each column holds.

#ifndef FINDER_COLUMN_MASKS_H_
#define FINDER_COLUMN_MASKS_H_

#include <cstdint>

#include "cpu/extensions.h"
#include "finder/column_automaton.h"
#include "finder/row_dictionary.h"

namespace testgen {

// Bit c: states[c] >= firstMatch, for listing what a line completes.
// REQUIRES: `columns` a multiple of 64; every state below 2^15.
void findMatchColumns(const AutomatonState* states, int columns, AutomatonState firstMatch,
                      uint64_t* matches, VectorWidth vectors);

// Bit c: ids[c] == kOtherRow, the windows that are no template row.
// REQUIRES: `columns` a multiple of 64.
void findOtherRows(const RowId* ids, int columns, uint64_t* others, VectorWidth vectors);

}  // namespace testgen

#endif  // FINDER_COLUMN_MASKS_H_
