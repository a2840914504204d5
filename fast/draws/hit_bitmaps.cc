#include "fast/draws/hit_bitmaps.h"

#include <algorithm>

#include "cpu/kernel_forms.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

namespace {

// Draws from `count` on are not computed: they hold no hits.
void clearHitsFrom(size_t count, size_t firstWord, size_t endWord, uint64_t* bits) {
  for (size_t w = std::max(firstWord, count / 64); w < endWord; ++w) {
    bits[w] &= 64 * w >= count ? 0 : (uint64_t{1} << (count - 64 * w)) - 1;
  }
}

#if defined(__x86_64__)

// 64 draws a word, in two halves of two vectors each; packing the two
// vectors' lane masks to bytes works on 128-bit halves, and the permutation
// restores their order.
template <VectorForm kForm>
[[gnu::target("avx2")]] void findHitsAvx2(const uint16_t* upper, size_t firstWord, size_t endWord,
                                          const VectorTest& vector, DrawTest test, uint64_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    uint64_t word = 0;
    for (int half = 0; half < 2; ++half) {
      const uint16_t* at = upper + 64 * w + 32 * half;
      const __m256i first =
          meets<kForm>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), vector, test);
      const __m256i second =
          meets<kForm>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16)), vector, test);
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(first, second), 0xD8);
      word |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(bytes))} << (32 * half);
    }
    bits[w] = word;
  }
}

// 64 draws a word in two vectors, whose comparisons give its halves.
template <VectorForm kForm>
[[gnu::target("avx512bw")]] void findHitsAvx512(const uint16_t* upper, size_t firstWord,
                                                size_t endWord, const VectorTest& vector,
                                                DrawTest test, uint64_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    const uint16_t* at = upper + 64 * w;
    const uint32_t low = meetsAvx512<kForm>(_mm512_loadu_si512(at), vector, test);
    const uint32_t high = meetsAvx512<kForm>(_mm512_loadu_si512(at + 32), vector, test);
    bits[w] = uint64_t{high} << 32 | low;
  }
}

// The 32 draws of one parity of each word, gathered from its two vectors
// into one.
template <VectorForm kForm>
[[gnu::target("avx512bw")]] void findParityHitsAvx512(const uint16_t* upper, size_t parity,
                                                      size_t firstWord, size_t endWord,
                                                      const VectorTest& vector, DrawTest test,
                                                      uint32_t* bits) {
  alignas(64) uint16_t lanes[32];
  for (size_t k = 0; k < 32; ++k) lanes[k] = static_cast<uint16_t>(2 * k + parity);
  const __m512i ofParity = _mm512_load_si512(lanes);
  for (size_t w = firstWord; w < endWord; ++w) {
    const uint16_t* at = upper + 64 * w;
    const __m512i draws =
        _mm512_permutex2var_epi16(_mm512_loadu_si512(at), ofParity, _mm512_loadu_si512(at + 32));
    bits[w] = meetsAvx512<kForm>(draws, vector, test);
  }
}

// Tests that differ from lane to lane. With cells of two draws every vector
// starts at the same offset in its cell, 16 being even; with three the
// offset moves on by one a vector, 16 being 1 modulo 3, and so a word.
template <int kStride, bool kValues, bool kPartial>
[[gnu::target("avx2")]] void findStridedHitsAvx2(const uint16_t* upper, size_t firstWord,
                                                 size_t endWord, const LaneTests& lanes,
                                                 size_t phase, uint64_t* bits) {
  // The offset in its cell of the first draw of word firstWord, which is
  // the rotation of the word's first vector.
  size_t rotation = (64 * firstWord % kStride + kStride - phase % kStride) % kStride;
  auto next = [](size_t r) { return r + 1 == kStride ? 0 : r + 1; };
  for (size_t w = firstWord; w < endWord; ++w) {
    uint64_t word = 0;
    size_t r = rotation;
    for (int half = 0; half < 2; ++half) {
      const uint16_t* at = upper + 64 * w + 32 * half;
      const __m256i met0 = meets<kValues, kPartial>(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), lanes.rotations[r]);
      if constexpr (kStride == 3) r = next(r);
      const __m256i met1 = meets<kValues, kPartial>(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16)), lanes.rotations[r]);
      if constexpr (kStride == 3) r = next(r);
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(met0, met1), 0xD8);
      word |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(bytes))} << (32 * half);
    }
    bits[w] = word;
    if constexpr (kStride == 3) rotation = next(rotation);  // 64 = 1 (mod 3)
  }
}

template <int kStride>
void findStridedHitsAvx2(const uint16_t* upper, size_t firstWord, size_t endWord,
                         const LaneTests& lanes, size_t phase, uint64_t* bits) {
  if (lanes.values) {
    if (lanes.partial) {
      findStridedHitsAvx2<kStride, true, true>(upper, firstWord, endWord, lanes, phase, bits);
    } else {
      findStridedHitsAvx2<kStride, true, false>(upper, firstWord, endWord, lanes, phase, bits);
    }
  } else if (lanes.partial) {
    findStridedHitsAvx2<kStride, false, true>(upper, firstWord, endWord, lanes, phase, bits);
  } else {
    findStridedHitsAvx2<kStride, false, false>(upper, firstWord, endWord, lanes, phase, bits);
  }
}

// Tests of strided cells take AVX2 in both vector forms: one draw in 32
// bits of a 64-byte vector gains nothing over 16 of a 32-byte one, where
// the rotations of the lanes cost more.
template <bool kWide>
void findHitsInVectors(const uint16_t* upper, size_t count, const PreparedTest& test, size_t phase,
                       size_t firstWord, size_t endWord, uint64_t* bits) {
  if (test.test.stride == 1) {
    const DrawTest draw = test.test.byOffset[0];
    visitVectorTest(test.single, [&]<VectorForm kForm>(const VectorTest& vector) {
      if constexpr (kWide) {
        findHitsAvx512<kForm>(upper, firstWord, endWord, vector, draw, bits);
      } else {
        findHitsAvx2<kForm>(upper, firstWord, endWord, vector, draw, bits);
      }
    });
  } else if (test.test.stride == 2) {
    findStridedHitsAvx2<2>(upper, firstWord, endWord, test.lanes, phase, bits);
  } else {
    findStridedHitsAvx2<3>(upper, firstWord, endWord, test.lanes, phase, bits);
  }
  clearHitsFrom(count, firstWord, endWord, bits);
}

void findParityHitsAvx512(const uint16_t* upper, size_t count, DrawTest test,
                          const VectorTest& vector, size_t parity, size_t firstWord, size_t endWord,
                          uint32_t* bits) {
  visitVectorTest(vector, [&]<VectorForm kForm>(const VectorTest& form) {
    findParityHitsAvx512<kForm>(upper, parity, firstWord, endWord, form, test, bits);
  });
  // Draws from `count` on are not computed: they hold no hits.
  for (size_t w = std::max(firstWord, count / 64); w < endWord; ++w) {
    const size_t places = count > 64 * w + parity ? (count - 64 * w - parity + 1) / 2 : 0;
    bits[w] &= places >= 32 ? ~uint32_t{0} : (uint32_t{1} << places) - 1;
  }
}

// One step of packing: (v | v >> shift) & mask in each 64-bit lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i packStep(__m256i v, int shift,
                                                                    int64_t mask) {
  return _mm256_and_si256(_mm256_or_si256(v, _mm256_srli_epi64(v, shift)),
                          _mm256_set1_epi64x(mask));
}

// The even bits of each 64-bit lane, packed into its low 32 bits.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i evenBitsOfLanes(__m256i x) {
  x = _mm256_and_si256(x, _mm256_set1_epi64x(0x5555555555555555));
  x = packStep(x, 1, 0x3333333333333333);
  x = packStep(x, 2, 0x0F0F0F0F0F0F0F0F);
  x = packStep(x, 4, 0x00FF00FF00FF00FF);
  x = packStep(x, 8, 0x0000FFFF0000FFFF);
  return packStep(x, 16, 0x00000000FFFFFFFF);
}

// Four words at a step; the low halves of the lanes are then gathered.
[[gnu::target("avx2")]] void splitByParityAvx2(const uint64_t* bits, size_t firstWord,
                                               size_t endWord, uint32_t* even, uint32_t* odd) {
  const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  size_t w = firstWord;
  for (; w + 4 <= endWord; w += 4) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + w));
    const __m256i evens = _mm256_permutevar8x32_epi32(evenBitsOfLanes(x), lowHalves);
    const __m256i odds =
        _mm256_permutevar8x32_epi32(evenBitsOfLanes(_mm256_srli_epi64(x, 1)), lowHalves);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(even + w), _mm256_castsi256_si128(evens));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(odd + w), _mm256_castsi256_si128(odds));
  }
  splitByParitySerially(bits, w, endWord, even, odd);
}

// Where AVX-512 is there, so is a bit extraction that takes one cycle: the
// bits of each parity of a word in one step.
[[gnu::target("bmi2")]] void splitByParityByExtraction(const uint64_t* bits, size_t firstWord,
                                                       size_t endWord, uint32_t* even,
                                                       uint32_t* odd) {
  for (size_t w = firstWord; w < endWord; ++w) {
    even[w] = static_cast<uint32_t>(_pext_u64(bits[w], 0x5555555555555555));
    odd[w] = static_cast<uint32_t>(_pext_u64(bits[w], 0xAAAAAAAAAAAAAAAA));
  }
}

#endif

// The even bits of `x`, packed into 32 bits.
uint32_t evenBits(uint64_t x) {
  x &= 0x5555555555555555;
  x = (x | x >> 1) & 0x3333333333333333;
  x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
  x = (x | x >> 4) & 0x00FF00FF00FF00FF;
  x = (x | x >> 8) & 0x0000FFFF0000FFFF;
  return static_cast<uint32_t>(x | x >> 16);
}

}  // namespace

void splitByParitySerially(const uint64_t* bits, size_t firstWord, size_t endWord, uint32_t* even,
                           uint32_t* odd) {
  for (size_t w = firstWord; w < endWord; ++w) {
    even[w] = evenBits(bits[w]);
    odd[w] = evenBits(bits[w] >> 1);
  }
}

void findHitsSerially(const uint16_t* upper, size_t count, const StridedTest& test, size_t phase,
                      size_t firstWord, size_t endWord, uint64_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    uint64_t word = 0;
    for (size_t x = 0; x < 64; ++x) {
      const DrawTest draw = test.at(64 * w + x, phase);
      if (draw.tests() && draw.metBy(upper[64 * w + x])) word |= uint64_t{1} << x;
    }
    bits[w] = word;
  }
  clearHitsFrom(count, firstWord, endWord, bits);
}

void findParityHitsSerially(const uint16_t* upper, size_t count, DrawTest test, const VectorTest&,
                            size_t parity, size_t firstWord, size_t endWord, uint32_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    uint32_t word = 0;
    for (size_t k = 0; k < 32; ++k) {
      const size_t p = 64 * w + 2 * k + parity;
      if (p < count && test.metBy(upper[p])) word |= uint32_t{1} << k;
    }
    bits[w] = word;
  }
}

namespace {

void findHitsPrepared(const uint16_t* upper, size_t count, const PreparedTest& test, size_t phase,
                      size_t firstWord, size_t endWord, uint64_t* bits) {
  findHitsSerially(upper, count, test.test, phase, firstWord, endWord, bits);
}

using FindHits = decltype(HitBitmapKernels::findHits);
using FindParityHits = decltype(HitBitmapKernels::findParityHits);
using SplitByParity = decltype(HitBitmapKernels::splitByParity);

// The forms of the kernels and what each needs, from the widest on.
constexpr KernelForm<FindHits> kFindHitsForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx512, findHitsInVectors<true>},
    {kNeedsAvx2, findHitsInVectors<false>},
#endif
    {kNeedsNothing, findHitsPrepared},
};
// Only AVX-512 gathers the draws of a parity in one step; without it the
// hits of every draw are split instead.
constexpr KernelForm<FindParityHits> kFindParityHitsForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx512, findParityHitsAvx512},
#endif
    {kNeedsNothing, nullptr},
};
// BMI2's extraction takes one cycle on the processors that have AVX-512
// too, and many on some earlier ones that have AVX2: it is taken with
// AVX-512 alone.
constexpr KernelForm<SplitByParity> kSplitByParityForms[] = {
#if defined(__x86_64__)
    {{.vectors = VectorWidth::kAvx512, .bmi2 = true}, splitByParityByExtraction},
    {kNeedsAvx2, splitByParityAvx2},
#endif
    {kNeedsNothing, splitByParitySerially},
};

}  // namespace

HitBitmapKernels chooseHitBitmapKernels(const Extensions& extensions) {
  return {chooseForm<FindHits>(kFindHitsForms, extensions),
          chooseForm<FindParityHits>(kFindParityHitsForms, extensions),
          chooseForm<SplitByParity>(kSplitByParityForms, extensions)};
}

}  // namespace testgen
