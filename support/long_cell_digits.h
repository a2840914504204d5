// The digits of the long cells among 64 places of cells of two draws, laid
// into a row. A long cell also takes up the place after it, so that the
// cells after it land one column further left; the short cells keep the
// digits the row holds.

#ifndef SUPPORT_LONG_CELL_DIGITS_H_
#define SUPPORT_LONG_CELL_DIGITS_H_

#include <cstddef>
#include <cstdint>

// Writes the digit of each long cell, place k where bit k of `longCells` is
// set, at column[k - the long cells before it]: the low bit of draws[2 k].
// Returns the number of long cells.
// REQUIRES: no two long cells at neighbouring places; draws[-1 .. 126] readable.
size_t writeLongCellDigits(const uint16_t* draws, uint64_t longCells, char* column);

// The same, one long cell after another: the reference.
size_t writeLongCellDigitsSerially(const uint16_t* draws, uint64_t longCells, char* column);

#endif  // SUPPORT_LONG_CELL_DIGITS_H_
