/*
 * Turns arrays of 16-bit states or row ids into bitmasks, column c at bit c % 64 of word c / 64.
 * Both tests, at or past the first match state and equal to kOtherRow, have a portable loop and,
 * on x86-64, an AVX2 form that joins two halves of 32 columns into a word. The chooser returns one
 * form of each as function pointers, picked by the extensions given.
 */
#include "finder/column_masks.h"

#include "cpu/kernel_forms.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

void findPortable(const AutomatonState* states, int columns, AutomatonState firstMatch,
                  uint64_t* matches) {
  for (int block = 0; block < columns; block += 64) {
    uint64_t mask = 0;
    // The comparison is widened before the shift, as a bool would become an int, too narrow for
    // shifts up to 63. The loop has no tail: 65 columns would read 128 states.
    for (int i = 0; i < 64; ++i) mask |= uint64_t{states[block + i] >= firstMatch} << i;
    matches[block / 64] = mask;
  }
}

#if defined(__x86_64__)
// 32 states to 32 bits: the comparisons of two vectors, narrowed to bytes;
// the narrowing works within 128-bit lanes, which the permutation undoes.
[[gnu::target("avx2")]] inline uint32_t matchBits(const AutomatonState* states,
                                                  __m256i belowFirst) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(states));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(states + 16));
  const __m256i narrowed =
      _mm256_packs_epi16(_mm256_cmpgt_epi16(low, belowFirst), _mm256_cmpgt_epi16(high, belowFirst));
  // Packing leaves the quarters as low, high, low, high; 0xD8 takes them in the order 0, 2, 1, 3,
  // so that bit i is state i again. The unsigned cast keeps bit 31 from spreading into the upper
  // half once widened.
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(narrowed, 0xD8)));
}

[[gnu::target("avx2")]] void findAvx2(const AutomatonState* states, int columns,
                                      AutomatonState firstMatch, uint64_t* matches) {
  // The vector comparison is signed and strict, so state >= firstMatch becomes state > firstMatch
  // - 1: for 1500, 1499 fails and 1500 passes. States from 2^15 on would count as negative.
  const __m256i belowFirst = _mm256_set1_epi16(static_cast<int16_t>(firstMatch - 1));
  for (int block = 0; block < columns; block += 64) {
    matches[block / 64] = uint64_t{matchBits(states + block, belowFirst)} |
                          uint64_t{matchBits(states + block + 32, belowFirst)} << 32;
  }
}
#endif

void findOthersPortable(const RowId* ids, int columns, uint64_t* others) {
  for (int block = 0; block < columns; block += 64) {
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= uint64_t{ids[block + i] == kOtherRow} << i;
    others[block / 64] = mask;
  }
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline uint32_t otherBits(const RowId* ids) {
  // Equality has no sign, so ids may use all 16 bits here, unlike states.
  const __m256i other = _mm256_set1_epi16(static_cast<int16_t>(kOtherRow));
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ids));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ids + 16));
  const __m256i narrowed =
      _mm256_packs_epi16(_mm256_cmpeq_epi16(low, other), _mm256_cmpeq_epi16(high, other));
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(narrowed, 0xD8)));
}

[[gnu::target("avx2")]] void findOthersAvx2(const RowId* ids, int columns, uint64_t* others) {
  for (int block = 0; block < columns; block += 64) {
    others[block / 64] = uint64_t{otherBits(ids + block)} | uint64_t{otherBits(ids + block + 32)}
                                                                << 32;
  }
}
#endif

using FindMatchColumns = decltype(ColumnMaskKernels::findMatchColumns);
using FindOtherRows = decltype(ColumnMaskKernels::findOtherRows);

// The forms of the kernels and what each needs, from the widest on.
constexpr KernelForm<FindMatchColumns> kFindMatchColumnsForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, findAvx2},
#endif
    {kNeedsNothing, findPortable},
};
constexpr KernelForm<FindOtherRows> kFindOtherRowsForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, findOthersAvx2},
#endif
    {kNeedsNothing, findOthersPortable},
};

}  // namespace

// Both tables end with a form that needs nothing, which leaves one to run without AVX2.
ColumnMaskKernels chooseColumnMaskKernels(const Extensions& extensions) {
  return {chooseForm<FindMatchColumns>(kFindMatchColumnsForms, extensions),
          chooseForm<FindOtherRows>(kFindOtherRowsForms, extensions)};
}

}  // namespace testgen
