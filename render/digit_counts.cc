/*
 * Adds a line's digits to one byte count per column and, in the AVX-512 form, packs them into
 * 64-bit words in the same pass. The plain adders share one loop, compiled once for each target.
 * Two tables pair each form with the extensions it needs, and chooseDigitCountKernels takes one
 * form from each, so callers go through function pointers with no further checks.
 */
#include "render/digit_counts.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "cpu/kernel_forms.h"

namespace testgen {

namespace {

// "1" is odd and "0" even: the low bit of a digit is its value. A plain loop
// over bytes, which the compiler turns into vector adds of as many bytes as
// a register of the target holds.
inline void addLowBits(const char* digits, size_t count, uint8_t* counts) {
  // The sum is cut back to a byte, so 255 plus a "1" gives 0.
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
    const __m512i sums =
        _mm512_add_epi8(_mm512_loadu_si512(counts + c), _mm512_and_si512(block, lowBits));
    _mm512_storeu_si512(counts + c, sums);
    // Bit i of the mask is set where byte i has its low bit set, so digit c + i lands at bit i.
    bits[c / 64] = _mm512_test_epi8_mask(block, lowBits);
  }
  // When count is a multiple of 64, zero included, this is the closing word of zeros; otherwise
  // the tail overwrites it.
  bits[c / 64] = 0;
  if (c < count) {
    // With 70 digits, c is 64 and the mask is 0x3F, so no byte past the sixth is read or written.
    // The shift stays within 1 to 63.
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

// Leaves counts and bits untouched, so the caller must still add the line itself.
bool addAndPackNot(const char*, size_t, uint8_t*, uint64_t*) { return false; }

#if defined(__x86_64__)
bool addAndPackInOneAvx512(const char* digits, size_t count, uint8_t* counts, uint64_t* bits) {
  addAndPackAvx512(digits, count, counts, bits);
  return true;
}
#endif

// The forms of the kernels and what each needs, from the widest on.
using Add = decltype(DigitCountKernels::add);
constexpr KernelForm<Add> kAddForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx512, addAvx512},
    {kNeedsAvx2, addAvx2},
#endif
    {kNeedsNothing, addPortable},
};

using AddAndPack = decltype(DigitCountKernels::addAndPack);
// There is no AVX2 form here: such a run gets the one that returns false.
constexpr KernelForm<AddAndPack> kAddAndPackForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx512, addAndPackInOneAvx512},
#endif
    {kNeedsNothing, addAndPackNot},
};

}  // namespace

DigitCountKernels chooseDigitCountKernels(const Extensions& extensions) {
  return {chooseForm<Add>(kAddForms, extensions),
          chooseForm<AddAndPack>(kAddAndPackForms, extensions)};
}

}  // namespace testgen
