// The digits of quiet cells whose digit is a drawn draw(2), written from the
// computed draws into the row, many cells a step in vector lanes.

#ifndef FAST_WALKS_CELL_DIGITS_H_
#define FAST_WALKS_CELL_DIGITS_H_

#include <cstddef>
#include <cstdint>

#include "cpu/extensions.h"

namespace testgen {

// Writes the digit of each of `cells` cells whose digit draws lie `stride`
// draws apart, the first at draws[0], into row[0 .. cells-1], with vectors of
// `width` at most.
// REQUIRES: 1 <= stride <= 3; the processor runs `width`.
void writeDigits(const uint16_t* draws, size_t stride, size_t cells, char* row, VectorWidth width);

}  // namespace testgen

#endif  // FAST_WALKS_CELL_DIGITS_H_
