#include "support/cell_scanner.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)

// Sixteen draws a vector. For each tested offset, a lane mask picks the
// lanes that hold that draw of their cell; the phase of a vector is the
// offset of its first lane.
__attribute__((target("avx2"))) size_t countQuietCellsAvx2(const uint16_t* upper, size_t cells,
                                                          const CellPattern& pattern) {
  constexpr int kLanes = 16;
  const int stride = pattern.stride();
  struct Test {
    __m256i multiplier, bound, value;
    __m128i shift;
    __m256i lanes[CellPattern::kMaxStride];  // by phase
  } tests[CellPattern::kMaxStride];
  int count = 0;
  for (int offset = 0; offset < stride; ++offset) {
    const DrawTest& test = pattern.test(offset);
    if (test.bound == 0) continue;
    Test& t = tests[count++];
    t.multiplier = _mm256_set1_epi16(static_cast<short>(pattern.divisor(offset).multiplier));
    t.shift = _mm_cvtsi32_si128(pattern.divisor(offset).shift);
    t.bound = _mm256_set1_epi16(static_cast<short>(test.bound));
    t.value = _mm256_set1_epi16(static_cast<short>(test.value));
    for (int phase = 0; phase < stride; ++phase) {
      alignas(32) uint16_t lanes[kLanes];
      for (int x = 0; x < kLanes; ++x) lanes[x] = (phase + x) % stride == offset ? 0xFFFF : 0;
      t.lanes[phase] = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    }
  }

  const size_t draws = cells * static_cast<size_t>(stride);
  int phase = 0;
  for (size_t at = 0; at < draws; at += kLanes) {
    const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + at));
    __m256i events = _mm256_setzero_si256();
    for (int n = 0; n < count; ++n) {
      const Test& t = tests[n];
      const __m256i quotient = _mm256_srl_epi16(_mm256_mulhi_epu16(h, t.multiplier), t.shift);
      const __m256i remainder = _mm256_sub_epi16(h, _mm256_mullo_epi16(quotient, t.bound));
      events = _mm256_or_si256(
          events, _mm256_and_si256(_mm256_cmpeq_epi16(remainder, t.value), t.lanes[phase]));
    }
    // Two mask bits a lane.
    uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(events));
    if (draws - at < kLanes) mask &= (uint32_t{1} << (2 * (draws - at))) - 1;
    if (mask != 0) return (at + static_cast<size_t>(__builtin_ctz(mask)) / 2) / stride;
    phase = (phase + kLanes) % stride;
  }
  return cells;
}

#endif

}  // namespace

size_t countQuietCellsSerially(const uint16_t* upper, size_t cells, const CellPattern& pattern) {
  const int stride = pattern.stride();
  for (size_t cell = 0; cell < cells; ++cell) {
    for (int offset = 0; offset < stride; ++offset) {
      const DrawTest& test = pattern.test(offset);
      if (test.bound != 0 && upper[cell * stride + offset] % test.bound == test.value) return cell;
    }
  }
  return cells;
}

size_t countQuietCells(const uint16_t* upper, size_t cells, const CellPattern& pattern) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return countQuietCellsAvx2(upper, cells, pattern);
#endif
  return countQuietCellsSerially(upper, cells, pattern);
}
