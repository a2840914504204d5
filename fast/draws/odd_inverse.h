// The inverse of an odd number modulo a power of two, for the arithmetic of
// the generator's steps and of tests of divisibility.

#ifndef FAST_DRAWS_ODD_INVERSE_H_
#define FAST_DRAWS_ODD_INVERSE_H_

#include <cstdint>

namespace testgen {

// The inverse of an odd number modulo 2^64: an odd number is its own
// inverse modulo 8, and each step of Newton's iteration doubles the bits
// that are right. Its low bits are the inverse modulo any smaller power of two.
constexpr uint64_t inverseOfOdd(uint64_t odd) {
  uint64_t x = odd;
  for (int n = 0; n < 5; ++n) x *= 2 - odd * x;
  return x;
}

}  // namespace testgen

#endif  // FAST_DRAWS_ODD_INVERSE_H_
