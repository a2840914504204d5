#include "render/digit_counts.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
[[gnu::target("avx512f,avx512bw")]] void addAndPackAvx512(const char* digits, size_t count,
                                                          uint8_t* counts, uint64_t* bits) {
  const __m512i lowBits = _mm512_set1_epi8(1);
  size_t c = 0;
  for (; c + 64 <= count; c += 64) {
    const __m512i block = _mm512_loadu_si512(digits + c);
    const __m512i sums = _mm512_add_epi8(_mm512_loadu_si512(counts + c),
                                         _mm512_and_si512(block, lowBits));
    _mm512_storeu_si512(counts + c, sums);
    bits[c / 64] = _mm512_test_epi8_mask(block, lowBits);
  }
  bits[c / 64] = 0;
  if (c < count) {
    const __mmask64 tail = (uint64_t{1} << (count - c)) - 1;
    const __m512i block = _mm512_maskz_loadu_epi8(tail, digits + c);
    const __m512i sums = _mm512_add_epi8(_mm512_maskz_loadu_epi8(tail, counts + c),
                                         _mm512_and_si512(block, lowBits));
    _mm512_mask_storeu_epi8(counts + c, tail, sums);
    bits[c / 64] = _mm512_test_epi8_mask(block, lowBits);
    bits[c / 64 + 1] = 0;
  }
}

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

bool addAndPackDigits(const char* digits, size_t count, uint8_t* counts, uint64_t* bits,
                      VectorWidth vectors) {
#if defined(__x86_64__)
  if (vectors >= VectorWidth::kAvx512) {
    addAndPackAvx512(digits, count, counts, bits);
    return true;
  }
#endif
  (void)digits;
  (void)count;
  (void)counts;
  (void)bits;
  (void)vectors;
  return false;
}

}  // namespace testgen
