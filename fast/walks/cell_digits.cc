#include "fast/walks/cell_digits.h"

#include "cpu/kernel_forms.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

void writeDigitsSerially(const uint16_t* draws, size_t stride, size_t cells, char* row) {
  for (size_t c = 0; c < cells; ++c) row[c] = static_cast<char>('0' + draws[c * stride] % 2);
}

#if defined(__x86_64__)

// The low bits of sixteen draws, one in each 32-bit lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i lowBitsOfPairs(const uint16_t* at) {
  return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                          _mm256_set1_epi32(1));
}

// 32 cells of two draws a step: the low bit of every other draw, packed to
// bytes. Packing works on 128-bit halves, and the permutation restores the
// order of the four groups of eight cells.
[[gnu::target("avx2")]] void writeDigitsOfPairs(const uint16_t* draws, size_t cells, char* row) {
  const __m256i zero = _mm256_set1_epi8('0');
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  size_t c = 0;
  for (; c + 32 <= cells; c += 32) {
    const uint16_t* at = draws + 2 * c;
    const __m256i low = _mm256_packus_epi32(lowBitsOfPairs(at), lowBitsOfPairs(at + 16));
    const __m256i high = _mm256_packus_epi32(lowBitsOfPairs(at + 32), lowBitsOfPairs(at + 48));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + c), _mm256_add_epi8(bytes, zero));
  }
  writeDigitsSerially(draws + 2 * c, 2, cells - c, row + c);
}

// 16 cells of three draws a step: their 48 draws packed to bytes in three
// 128-bit vectors, from which each shuffle takes the cells' bytes it holds.
[[gnu::target("avx2")]] void writeDigitsOfTriples(const uint16_t* draws, size_t cells, char* row) {
  constexpr char kNone = -1;  // a shuffle index that yields 0
  const __m128i fromFirst = _mm_setr_epi8(0, 3, 6, 9, 12, 15, kNone, kNone, kNone, kNone, kNone,
                                          kNone, kNone, kNone, kNone, kNone);
  const __m128i fromSecond = _mm_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, 2, 5, 8, 11,
                                           14, kNone, kNone, kNone, kNone, kNone);
  const __m128i fromThird = _mm_setr_epi8(kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                          kNone, kNone, kNone, 1, 4, 7, 10, 13);
  const __m128i zero = _mm_set1_epi8('0');
  auto bytes = [](const uint16_t* at) {
    const __m128i* vectors = reinterpret_cast<const __m128i*>(at);
    // The low bit of each of sixteen draws, a byte each, in order.
    return _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(vectors), _mm_set1_epi16(1)),
                            _mm_and_si128(_mm_loadu_si128(vectors + 1), _mm_set1_epi16(1)));
  };
  size_t c = 0;
  for (; c + 16 <= cells; c += 16) {
    const uint16_t* at = draws + 3 * c;
    const __m128i digits = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(bytes(at), fromFirst),
                                                     _mm_shuffle_epi8(bytes(at + 16), fromSecond)),
                                        _mm_shuffle_epi8(bytes(at + 32), fromThird));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + c), _mm_add_epi8(digits, zero));
  }
  writeDigitsSerially(draws + 3 * c, 3, cells - c, row + c);
}

#endif

#if defined(__x86_64__)
// Cells of two or three draws in vectors, of one draw one after the other.
[[gnu::target("avx2")]] void writeDigitsAvx2(const uint16_t* draws, size_t stride, size_t cells,
                                             char* row) {
  if (stride == 2) return writeDigitsOfPairs(draws, cells, row);
  if (stride == 3) return writeDigitsOfTriples(draws, cells, row);
  writeDigitsSerially(draws, stride, cells, row);
}
#endif

using WriteDigits = decltype(CellDigitKernels::writeDigits);

// The forms of the kernel and what each needs, from the widest on.
constexpr KernelForm<WriteDigits> kWriteDigitsForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, writeDigitsAvx2},
#endif
    {kNeedsNothing, writeDigitsSerially},
};

}  // namespace

CellDigitKernels chooseCellDigitKernels(const Extensions& extensions) {
  return {chooseForm<WriteDigits>(kWriteDigitsForms, extensions)};
}

}  // namespace testgen
