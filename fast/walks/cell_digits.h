// The digits of quiet cells whose digit is a drawn draw(2), written from the
// computed draws into the row, many cells a step in vector lanes.

#ifndef FAST_WALKS_CELL_DIGITS_H_
#define FAST_WALKS_CELL_DIGITS_H_

#include <cstddef>
#include <cstdint>

#include "cpu/extensions.h"

namespace testgen {

// The kernel that writes the digit of each of `cells` cells whose digit
// draws lie `stride` draws apart, the first at draws[0], into
// row[0 .. cells-1], in the form chosen for the run.
// REQUIRES of its calls: 1 <= stride <= 3.
struct CellDigitKernels {
  void (*writeDigits)(const uint16_t* draws, size_t stride, size_t cells, char* row);
};

// The widest form that `extensions` run.
CellDigitKernels chooseCellDigitKernels(const Extensions& extensions);

}  // namespace testgen

#endif  // FAST_WALKS_CELL_DIGITS_H_
