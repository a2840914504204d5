// One step of the automaton for the columns of a line that are not settled:
// from each column's state after the line before, on the column's row id.
//
// A column is settled once its state equals the one of a fixed number of
// lines earlier, the lag, and its ids keep repeating those of a lag earlier:
// the automaton then goes through the same states as a lag earlier, and the
// column needs no step until an id of its changes.

#ifndef FINDER_COLUMN_STEPS_H_
#define FINDER_COLUMN_STEPS_H_

#include <cstdint>

#include "cpu/extensions.h"
#include "finder/column_automaton.h"
#include "finder/row_dictionary.h"

namespace testgen {

// The kernel of one step, in the form chosen for the finder: for every
// column c whose bit is set in `unsettled` (one word per 64 columns):
// after[c] = automaton.step(before[c], ids[c]), where after[c] held the
// column's state of a lag earlier; when the two are equal, clears the bit in
// `unsettled` and sets it in `settling`, otherwise clears it there. When the
// new state is a match state m, ++matchCounts[m - firstMatch].
//
// The vector forms step whole groups of columns in which any bit is set, and
// so also write after[c] for some columns whose bit is clear; the caller
// keeps after[c] equal to automaton.step(before[c], ids[c]) already for
// those whose states it keeps, so that this changes nothing. Only set bits
// count matches.
// REQUIRES of its calls: `columns` a multiple of 64.
struct ColumnStepKernels {
  void (*stepColumns)(const ColumnAutomaton& automaton, int columns, const AutomatonState* before,
                      const RowId* ids, AutomatonState* after, uint64_t* unsettled,
                      uint64_t* settling, uint64_t* matchCounts);
};

// The widest form that `extensions` run.
ColumnStepKernels chooseColumnStepKernels(const Extensions& extensions);

}  // namespace testgen

#endif  // FINDER_COLUMN_STEPS_H_
