/*
 * Moves the unsettled columns on by one automaton step, one column at a time or, with AVX2, in
 * groups of eight. Both forms compare the new state with the one still held in after[c] and only
 * then overwrite it; stored first, it would compare equal to itself. The list of forms at the end
 * is what the chooser picks from.
 */
#include "finder/column_steps.h"

#include <bit>

#include "cpu/kernel_forms.h"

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
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i eightAt(const uint16_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One bit a column of a mask of eight 16-bit lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t columnBits(__m128i mask) {
  // The saturating pack turns 0xFFFF into 0xFF and keeps 0, and the zero upper half holds the
  // result within eight bits.
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(mask, _mm_setzero_si128())));
}

// Eight columns at once: their table entries gathered, two bytes each.
[[gnu::target("avx2")]] void stepAvx2(const ColumnAutomaton& automaton, int columns,
                                      const AutomatonState* before, const RowId* ids,
                                      AutomatonState* after, uint64_t* unsettled,
                                      uint64_t* settling, uint64_t* matchCounts) {
  const AutomatonState firstMatch = automaton.firstMatch();
  // The gather loads four bytes at two-byte steps, so memory must be readable for two bytes past
  // an entry that is looked up.
  const auto* table = reinterpret_cast<const int*>(automaton.table());
  const __m256i symbols = _mm256_set1_epi32(automaton.symbols());
  // Drops the neighbouring entry from the upper half; left in, it would make the unsigned pack
  // below saturate.
  const __m256i entry = _mm256_set1_epi32(0xFFFF);
  // The 16-bit compare is signed and has no greater-or-equal, so state >= 1500 is tested as state
  // > 1499; states must stay below 2^15.
  const __m128i belowFirst = _mm_set1_epi16(static_cast<int16_t>(firstMatch - 1));
  for (int block = 0; block < columns; block += 64) {
    const uint64_t word = unsettled[block / 64];
    // Cleared before the skip, so that a word without columns to step keeps no old bits.
    settling[block / 64] = 0;
    if (word == 0) continue;
    uint64_t settled = 0;
    for (int group = 0; group < 64; group += 8) {
      const auto lanes = static_cast<uint32_t>(word >> group & 0xFF);
      if (lanes == 0) continue;
      const int column = block + group;
      const __m128i states = eightAt(before + column);
      const __m128i symbol = eightAt(ids + column);
      // The entry is state * symbols + id: with 3 symbols, state 4 and id 2 it is 14. Widening to
      // 32 bits first keeps the product from wrapping.
      const __m256i at =
          _mm256_add_epi32(_mm256_mullo_epi32(_mm256_cvtepu16_epi32(states), symbols),
                           _mm256_cvtepu16_epi32(symbol));
      const __m256i gathered = _mm256_and_si256(_mm256_i32gather_epi32(table, at, 2), entry);
      // The pack works within 128-bit halves and leaves the eight results in quarters 0 and 2;
      // 0x08 brings these two together at the bottom.
      const __m128i next = _mm256_castsi256_si128(
          _mm256_permute4x64_epi64(_mm256_packus_epi32(gathered, gathered), 0x08));
      settled |= uint64_t{columnBits(_mm_cmpeq_epi16(next, eightAt(after + column))) & lanes}
                 << group;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(after + column), next);
      // Counted one by one, since two lanes may hold the same match state and share a counter.
      for (uint32_t matches = columnBits(_mm_cmpgt_epi16(next, belowFirst)) & lanes; matches != 0;
           matches &= matches - 1) {
        ++matchCounts[after[column + std::countr_zero(matches)] - firstMatch];
      }
    }
    unsettled[block / 64] = word & ~settled;
    settling[block / 64] = settled;
  }
}
#endif

using StepColumns = decltype(ColumnStepKernels::stepColumns);

// The forms of the kernel and what each needs, from the widest on.
constexpr KernelForm<StepColumns> kStepColumnsForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, stepAvx2},
#endif
    {kNeedsNothing, stepPortable},
};

}  // namespace

ColumnStepKernels chooseColumnStepKernels(const Extensions& extensions) {
  return {chooseForm<StepColumns>(kStepColumnsForms, extensions)};
}

}  // namespace testgen
