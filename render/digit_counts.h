// Counts of ones, one a column, added up line by line.

#ifndef RENDER_DIGIT_COUNTS_H_
#define RENDER_DIGIT_COUNTS_H_

#include <cstddef>
#include <cstdint>

#include "cpu/extensions.h"

namespace testgen {

// Adds the value of each of the `count` digits ("0" or "1") to its count,
// with the vectors of `vectors`; the counts wrap round past 255.
void addDigits(const char* digits, size_t count, uint8_t* counts, VectorWidth vectors);

}  // namespace testgen

#endif  // RENDER_DIGIT_COUNTS_H_
