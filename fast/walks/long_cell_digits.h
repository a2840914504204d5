// The digits of the long cells among chunks of 64 places of cells of two
// draws, laid into a row. A long cell also takes up the place after it, so
// that the cells after it land one column further left; the short cells
// keep the digits the row holds.

#ifndef FAST_WALKS_LONG_CELL_DIGITS_H_
#define FAST_WALKS_LONG_CELL_DIGITS_H_

#include <cstddef>
#include <cstdint>

#include "cpu/extensions.h"

namespace testgen {

// Writes the digit of each long cell of one chunk, place k where bit k of
// `longCells` is set, at column[k - the long cells before it]: the low bit
// of draws[2 k]. Returns the number of long cells.
// REQUIRES: no two long cells at neighbouring places; draws[-1 .. 126] readable.
size_t writeLongCellDigitsSerially(const uint16_t* draws, uint64_t longCells, char* column);

// The kernel that does the same for `chunks` consecutive chunks: chunk c
// has the long cells longCells[c], the draws from draws + 128 c on, and the
// columns from where those of chunk c - 1 end, 64 less its long cells after
// its first. It returns the number of long cells.
// REQUIRES of its calls: what writeLongCellDigitsSerially requires of each chunk.
struct LongCellDigitKernels {
  size_t (*writeDigits)(const uint16_t* draws, const uint64_t* longCells, size_t chunks,
                        char* column);
};

// The widest form that `extensions` run.
LongCellDigitKernels chooseLongCellDigitKernels(const Extensions& extensions);

}  // namespace testgen

#endif  // FAST_WALKS_LONG_CELL_DIGITS_H_
