#include "finder/column_steps.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

void stepPortable(const ColumnAutomaton& automaton, int columns, const AutomatonState* before,
                  const RowId* ids, AutomatonState* after, uint64_t* unsettled, uint64_t* settling,
                  uint64_t* matchCounts) {
  const AutomatonState firstMatch = automaton.firstMatch();
  for (int block = 0; block < columns; block += 64) {
    uint64_t settled = 0;
    for (uint64_t bits = unsettled[block / 64]; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      const int column = block + bit;
      const AutomatonState state = automaton.step(before[column], ids[column]);
      settled |= uint64_t{state == after[column]} << bit;
      after[column] = state;
      if (state >= firstMatch) ++matchCounts[state - firstMatch];
    }
    unsettled[block / 64] &= ~settled;
    settling[block / 64] = settled;
  }
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i widened(const uint16_t* at) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t laneBits(__m256i mask) {
  return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(mask)));
}

// Eight columns at once: their table entries gathered, two bytes each.
[[gnu::target("avx2")]] void stepAvx2(const ColumnAutomaton& automaton, int columns,
                                      const AutomatonState* before, const RowId* ids,
                                      AutomatonState* after, uint64_t* unsettled,
                                      uint64_t* settling, uint64_t* matchCounts) {
  const AutomatonState firstMatch = automaton.firstMatch();
  const auto* table = reinterpret_cast<const int*>(automaton.table());
  const __m256i symbols = _mm256_set1_epi32(automaton.symbols());
  const __m256i entry = _mm256_set1_epi32(0xFFFF);
  const __m256i belowFirst = _mm256_set1_epi32(firstMatch - 1);
  for (int block = 0; block < columns; block += 64) {
    const uint64_t word = unsettled[block / 64];
    settling[block / 64] = 0;
    if (word == 0) continue;
    uint64_t settled = 0;
    for (int group = 0; group < 64; group += 8) {
      const auto lanes = static_cast<uint32_t>(word >> group & 0xFF);
      if (lanes == 0) continue;
      const int column = block + group;
      const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(widened(before + column), symbols),
                                          widened(ids + column));
      const __m256i next = _mm256_and_si256(_mm256_i32gather_epi32(table, at, 2), entry);
      settled |= uint64_t{laneBits(_mm256_cmpeq_epi32(next, widened(after + column))) & lanes}
                 << group;
      const __m256i narrowed = _mm256_permute4x64_epi64(_mm256_packus_epi32(next, next), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(after + column),
                       _mm256_castsi256_si128(narrowed));
      for (uint32_t matches = laneBits(_mm256_cmpgt_epi32(next, belowFirst)) & lanes; matches != 0;
           matches &= matches - 1) {
        ++matchCounts[after[column + std::countr_zero(matches)] - firstMatch];
      }
    }
    unsettled[block / 64] = word & ~settled;
    settling[block / 64] = settled;
  }
}
#endif

}  // namespace

void stepColumns(const ColumnAutomaton& automaton, int columns, const AutomatonState* before,
                 const RowId* ids, AutomatonState* after, uint64_t* unsettled, uint64_t* settling,
                 uint64_t* matchCounts, VectorWidth vectors) {
#if defined(__x86_64__)
  if (vectors >= VectorWidth::kAvx2) {
    stepAvx2(automaton, columns, before, ids, after, unsettled, settling, matchCounts);
    return;
  }
#endif
  (void)vectors;
  stepPortable(automaton, columns, before, ids, after, unsettled, settling, matchCounts);
}

}  // namespace testgen
