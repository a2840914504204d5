// How long each column's row ids have repeated those of a fixed number of
// rows earlier, the lag: once they have for S rows, the column's automaton
// state is the one it had a lag earlier, and the column needs no step.

#ifndef FINDER_COLUMN_RUNS_H_
#define FINDER_COLUMN_RUNS_H_

#include <cstdint>

#include "cpu/extensions.h"

namespace testgen {

// Columns are handled in blocks of this many, one bit of a mask each.
inline constexpr int kColumnBlock = 64;

// Counts one more row for every column: runs[c] becomes min(runs[c] + 1,
// side), where a column whose id has just changed holds -1 and so starts
// from 0. Sets bit c of `stepping` where the new run is below `side` (the
// column must step) and bit c of `settling` where the old run was side - 1
// (from this row on the column repeats its states).
// REQUIRES: `columns` a multiple of kColumnBlock; -1 <= runs[c] <= side <= 100.
void advanceRuns(int8_t* runs, int columns, int side, uint64_t* stepping, uint64_t* settling,
                 VectorWidth vectors);

}  // namespace testgen

#endif  // FINDER_COLUMN_RUNS_H_
