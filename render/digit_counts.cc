#include "render/digit_counts.h"

namespace testgen {

namespace {

// "1" is odd and "0" even: the low bit of a digit is its value. A plain loop
// over bytes, which the compiler turns into vector adds of as many bytes as
// a register of the target holds.
inline void addLowBits(const char* digits, size_t count, uint8_t* counts) {
  for (size_t x = 0; x < count; ++x) counts[x] = static_cast<uint8_t>(counts[x] + (digits[x] & 1));
}

void addPortable(const char* digits, size_t count, uint8_t* counts) {
  addLowBits(digits, count, counts);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void addAvx2(const char* digits, size_t count, uint8_t* counts) {
  addLowBits(digits, count, counts);
}

[[gnu::target("avx512f,avx512bw")]] void addAvx512(const char* digits, size_t count,
                                                   uint8_t* counts) {
  addLowBits(digits, count, counts);
}
#endif

}  // namespace

void addDigits(const char* digits, size_t count, uint8_t* counts, VectorWidth vectors) {
#if defined(__x86_64__)
  if (vectors >= VectorWidth::kAvx512) {
    addAvx512(digits, count, counts);
    return;
  }
  if (vectors >= VectorWidth::kAvx2) {
    addAvx2(digits, count, counts);
    return;
  }
#endif
  (void)vectors;
  addPortable(digits, count, counts);
}

}  // namespace testgen
