#include "fast/walks/long_cell_digits.h"

#include <cstddef>

#include "cpu/kernel_forms.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

// Chunk after chunk, each from where the columns of the one before end.
template <size_t (*kWriteChunk)(const uint16_t*, uint64_t, char*)>
[[gnu::always_inline]] inline size_t writeChunks(const uint16_t* draws, const uint64_t* longCells,
                                                 size_t chunks, char* column) {
  size_t count = 0;
  for (size_t c = 0; c < chunks; ++c) {
    const size_t inChunk = kWriteChunk(draws + 128 * c, longCells[c], column);
    column += 64 - inChunk;
    count += inChunk;
  }
  return count;
}

#if defined(__x86_64__)

// Branch-free: the digits of all 64 places, a bit each, and the long cells'
// bits, both gathered past the places that long cells hide, are the bytes
// of a masked store and its mask.
[[gnu::target("avx512bw,bmi2,popcnt")]] size_t writeChunkAvx512(const uint16_t* draws,
                                                                uint64_t longCells, char* column) {
  // Lane k of 32 bits from draws - 1 holds place k's draw in its high half.
  const __m512i highLowBit = _mm512_set1_epi32(0x10000);
  uint64_t ones = 0;
  for (int v = 0; v < 4; ++v) {
    const __m512i lanes = _mm512_loadu_si512(draws - 1 + 32 * v);
    ones |= uint64_t{_mm512_test_epi32_mask(lanes, highLowBit)} << (16 * v);
  }
  const uint64_t shown = ~(longCells << 1);
  const __mmask64 columns = _pext_u64(longCells, shown);
  const __mmask64 columnOnes = _pext_u64(ones & longCells, shown);
  _mm512_mask_storeu_epi8(
      column, columns,
      _mm512_mask_blend_epi8(columnOnes, _mm512_set1_epi8('0'), _mm512_set1_epi8('1')));
  return static_cast<size_t>(_mm_popcnt_u64(longCells));
}

// Flattened: the shared loop, and the chunk step of this target within it,
// inline here.
[[gnu::target("avx512bw,bmi2,popcnt"), gnu::flatten]] size_t writeChunksAvx512(
    const uint16_t* draws, const uint64_t* longCells, size_t chunks, char* column) {
  return writeChunks<writeChunkAvx512>(draws, longCells, chunks, column);
}

#endif

size_t writeChunksSerially(const uint16_t* draws, const uint64_t* longCells, size_t chunks,
                           char* column) {
  return writeChunks<writeLongCellDigitsSerially>(draws, longCells, chunks, column);
}

using WriteDigits = decltype(LongCellDigitKernels::writeDigits);

// The forms of the kernel and what each needs, from the widest on.
constexpr KernelForm<WriteDigits> kWriteDigitsForms[] = {
#if defined(__x86_64__)
    {{.vectors = VectorWidth::kAvx512, .bmi2 = true, .popcnt = true}, writeChunksAvx512},
#endif
    {kNeedsNothing, writeChunksSerially},
};

}  // namespace

LongCellDigitKernels chooseLongCellDigitKernels(const Extensions& extensions) {
  return {chooseForm<WriteDigits>(kWriteDigitsForms, extensions)};
}

size_t writeLongCellDigitsSerially(const uint16_t* draws, uint64_t longCells, char* column) {
  size_t before = 0;
  for (; longCells != 0; ++before, longCells &= longCells - 1) {
    const size_t place = static_cast<size_t>(__builtin_ctzll(longCells));
    column[place - before] = static_cast<char>('0' + draws[2 * place] % 2);
  }
  return before;
}

}  // namespace testgen
