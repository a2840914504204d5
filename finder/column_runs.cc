/*
 * Advances the run counter of each column by one row and reports, one bit a column, which columns
 * must still step and which have just completed a full run. advanceRuns hands the row to the AVX2
 * form or the portable one by the vector width given. Both update the counters in place and
 * overwrite the mask words, so the caller need not clear them.
 */
#include "finder/column_runs.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

void advancePortable(int8_t* runs, int columns, int side, uint64_t* stepping, uint64_t* settling) {
  for (int block = 0; block < columns; block += kColumnBlock) {
    uint64_t steps = 0, settles = 0;
    for (int i = 0; i < kColumnBlock; ++i) {
      const int old = runs[block + i];
      const int run = std::min(old + 1, side);
      runs[block + i] = static_cast<int8_t>(run);
      // With side 3, an old run of -1 becomes 0 and steps; 2 becomes 3, stops stepping and
      // settles; 3 stays 3 and sets neither bit. A column thus settles once per run, on the row
      // that completes it.
      steps |= uint64_t{run < side} << i;
      settles |= uint64_t{old == side - 1} << i;
    }
    stepping[block / kColumnBlock] = steps;
    settling[block / kColumnBlock] = settles;
  }
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void advanceAvx2(int8_t* runs, int columns, int side, uint64_t* stepping,
                                         uint64_t* settling) {
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i full = _mm256_set1_epi8(static_cast<char>(side));
  const __m256i almost = _mm256_set1_epi8(static_cast<char>(side - 1));
  for (int block = 0; block < columns; block += kColumnBlock) {
    uint64_t steps = 0, settles = 0;
    for (int half = 0; half < 2; ++half) {
      auto* at = reinterpret_cast<__m256i*>(runs + block + 32 * half);
      const __m256i old = _mm256_loadu_si256(at);
      const __m256i run = _mm256_min_epi8(_mm256_adds_epi8(old, one), full);
      _mm256_storeu_si256(at, run);
      // The cast to unsigned matters: movemask returns an int, and bit 31 would otherwise be
      // sign-extended over the upper half of the word when widened.
      const auto step = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(full, run)));
      const auto settle =
          static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(old, almost)));
      steps |= uint64_t{step} << (32 * half);
      settles |= uint64_t{settle} << (32 * half);
    }
    stepping[block / kColumnBlock] = steps;
    settling[block / kColumnBlock] = settles;
  }
}
#endif

}  // namespace

void advanceRuns(int8_t* runs, int columns, int side, uint64_t* stepping, uint64_t* settling,
                 VectorWidth vectors) {
#if defined(__x86_64__)
  if (vectors >= VectorWidth::kAvx2) {
    advanceAvx2(runs, columns, side, stepping, settling);
    return;
  }
#endif
  (void)vectors;
  advancePortable(runs, columns, side, stepping, settling);
}

}  // namespace testgen
