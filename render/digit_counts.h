// Counts of ones, one a column, added up line by line, by kernels chosen
// once from the extensions of the run.

#ifndef RENDER_DIGIT_COUNTS_H_
#define RENDER_DIGIT_COUNTS_H_

#include <cstddef>
#include <cstdint>

#include "cpu/extensions.h"

namespace testgen {

struct DigitCountKernels {
  // Adds the value of each of the `count` digits ("0" or "1") to its count;
  // the counts wrap round past 255.
  void (*add)(const char* digits, size_t count, uint8_t* counts);

  // The same, and the digits packed into `bits` on the way, bit c mod 64 of
  // word c div 64 the value of digit c, with one word of zeros after them,
  // as Background::addPackedLine takes them. Returns false, having added and
  // packed nothing, where the chosen form cannot do both in one pass.
  // REQUIRES: `bits` has (count + 63) / 64 + 1 words.
  bool (*addAndPack)(const char* digits, size_t count, uint8_t* counts, uint64_t* bits);
};

// Each kernel in the widest of its forms whose needs `extensions` meet.
DigitCountKernels chooseDigitCountKernels(const Extensions& extensions);

}  // namespace testgen

#endif  // RENDER_DIGIT_COUNTS_H_
