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

// The same, and the digits packed into `bits` on the way, bit c mod 64 of
// word c div 64 the value of digit c, with one word of zeros after them, as
// Background::addPackedLine takes them. Returns false, having packed
// nothing, where the vectors of `vectors` cannot do both in one pass.
// REQUIRES: `bits` has (count + 63) / 64 + 1 words.
bool addAndPackDigits(const char* digits, size_t count, uint8_t* counts, uint64_t* bits,
                      VectorWidth vectors);

}  // namespace testgen

#endif  // RENDER_DIGIT_COUNTS_H_
