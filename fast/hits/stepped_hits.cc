#include "fast/hits/stepped_hits.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <array>
#include <cstddef>

#include "core/random_source.h"
#include "cpu/kernel_forms.h"
#include "fast/draws/draw_lanes.h"

namespace testgen {

namespace {

constexpr uint32_t kStateMask = RandomSource::kStateMask;

// The upper half of the state y + 1, what the draw reduces.
uint16_t upperOf(uint32_t y) { return static_cast<uint16_t>(((y & kStateMask) + 1) >> 16); }

#if defined(__x86_64__)

// The upper halves of the states y + 1 of eight lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i upperHalves(__m256i y) {
  const __m256i masked = _mm256_and_si256(y, _mm256_set1_epi32(static_cast<int>(kStateMask)));
  return _mm256_srli_epi32(_mm256_add_epi32(masked, _mm256_set1_epi32(1)), 16);
}

// Four vectors of eight lanes: the multiplications of a step, whose
// latency the search waits for, are four independent ones.
constexpr uint32_t kGridLanes = 32;
constexpr size_t kVectors = kGridLanes / 8;

// For each stride, the jumps from the grid's first draw to each lane's,
// drawOf(lane) draws of the grid on, and the leap of every lane kCount
// draws of the grid on.
template <uint32_t kCount>
struct LaneJumps {
  alignas(64) std::array<uint32_t, kCount> multipliers;
  alignas(64) std::array<uint32_t, kCount> increments;
  DrawJump leap;
};

template <uint32_t kCount, class DrawOf>
constexpr std::array<LaneJumps<kCount>, StridedTest::kMaxStride> laneJumps(DrawOf drawOf) {
  std::array<LaneJumps<kCount>, StridedTest::kMaxStride> table{};
  for (uint32_t stride = 1; stride <= StridedTest::kMaxStride; ++stride) {
    LaneJumps<kCount>& jumps = table[stride - 1];
    for (uint32_t lane = 0; lane < kCount; ++lane) {
      const DrawJump jump = drawJump(uint64_t{drawOf(lane)} * stride);
      jumps.multipliers[lane] = jump.multiplier;
      jumps.increments[lane] = jump.increment;
    }
    jumps.leap = drawJump(uint64_t{kCount} * stride);
  }
  return table;
}

constexpr auto kGridLaneJumps = laneJumps<kGridLanes>([](uint32_t lane) { return lane; });

// The y of lanes k .. k + 7, from the grid's first y.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i firstDraws(
    uint32_t y, const LaneJumps<kGridLanes>& jumps, size_t k) {
  const __m256i multipliers =
      _mm256_load_si256(reinterpret_cast<const __m256i*>(jumps.multipliers.data() + k));
  const __m256i increments =
      _mm256_load_si256(reinterpret_cast<const __m256i*>(jumps.increments.data() + k));
  return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(y)), multipliers),
                          increments);
}

// Lane k holds the draw at first + k * stride; a step moves every lane
// kGridLanes draws of the grid on with one multiplication.
template <VectorForm kForm>
[[gnu::target("avx2")]] uint64_t nextAvx2(uint32_t y, uint64_t first, uint64_t end, uint32_t stride,
                                          const VectorTest& vector, DrawTest test) {
  const LaneJumps<kGridLanes>& jumps = kGridLaneJumps[stride - 1];
  __m256i lanes[kVectors];
  for (size_t v = 0; v < kVectors; ++v) lanes[v] = firstDraws(y, jumps, 8 * v);
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(jumps.leap.multiplier));
  const __m256i increment = _mm256_set1_epi32(static_cast<int>(jumps.leap.increment));
  for (uint64_t p = first; p < end; p += uint64_t{kGridLanes} * stride) {
    // Two bits a lane, sixteen lanes a half. Packing works on 128-bit
    // halves; the permutation puts the lanes back in order.
    uint64_t met = 0;
    for (size_t half = 0; half < 2; ++half) {
      const __m256i uppers = _mm256_permute4x64_epi64(
          _mm256_packus_epi32(upperHalves(lanes[2 * half]), upperHalves(lanes[2 * half + 1])),
          0xD8);
      met |=
          uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(meets<kForm>(uppers, vector, test)))}
          << (32 * half);
    }
    if (met != 0) {
      const uint64_t hit = p + uint64_t{stride} * static_cast<uint32_t>(__builtin_ctzll(met) / 2);
      return hit < end ? hit : end;
    }
    for (__m256i& lane : lanes)
      lane = _mm256_add_epi32(_mm256_mullo_epi32(lane, multiplier), increment);
  }
  return end;
}

// The same in four vectors of sixteen lanes. Packing two vectors of 32-bit
// lanes into one of 16-bit ones takes four lanes of each from every 128-bit
// block in turn: lane 4b + t of vector 2h + s holds the draw 32h + 8b + 4s + t
// of the grid, so that the packed lanes come out in the grid's order.
constexpr uint32_t kWideGridLanes = 64;

constexpr auto kWideGridLaneJumps = laneJumps<kWideGridLanes>([](uint32_t lane) {
  const uint32_t vector = lane / 16;
  const uint32_t block = lane % 16 / 4;
  return 32 * (vector / 2) + 8 * block + 4 * (vector % 2) + lane % 4;
});

[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline __m512i upperHalvesAvx512(
    __m512i y) {
  const __m512i masked = _mm512_and_si512(y, _mm512_set1_epi32(static_cast<int>(kStateMask)));
  // The zero-masking shift with every lane kept: the plain one takes its
  // unused lanes from an undefined vector, of which GCC 12 warns.
  return _mm512_maskz_srli_epi32(0xFFFF, _mm512_add_epi32(masked, _mm512_set1_epi32(1)), 16);
}

template <VectorForm kForm>
[[gnu::target("avx512f,avx512bw")]] uint64_t nextAvx512(uint32_t y, uint64_t first, uint64_t end,
                                                        uint32_t stride, const VectorTest& vector,
                                                        DrawTest test) {
  const LaneJumps<kWideGridLanes>& jumps = kWideGridLaneJumps[stride - 1];
  __m512i lanes[kWideGridLanes / 16];
  for (size_t v = 0; v < kWideGridLanes / 16; ++v) {
    lanes[v] =
        _mm512_add_epi32(_mm512_mullo_epi32(_mm512_set1_epi32(static_cast<int>(y)),
                                            _mm512_load_si512(jumps.multipliers.data() + 16 * v)),
                         _mm512_load_si512(jumps.increments.data() + 16 * v));
  }
  const __m512i multiplier = _mm512_set1_epi32(static_cast<int>(jumps.leap.multiplier));
  const __m512i increment = _mm512_set1_epi32(static_cast<int>(jumps.leap.increment));
  for (uint64_t p = first; p < end; p += uint64_t{kWideGridLanes} * stride) {
    const __m512i low =
        _mm512_packus_epi32(upperHalvesAvx512(lanes[0]), upperHalvesAvx512(lanes[1]));
    const __m512i high =
        _mm512_packus_epi32(upperHalvesAvx512(lanes[2]), upperHalvesAvx512(lanes[3]));
    const uint64_t met = uint64_t{meetsAvx512<kForm>(low, vector, test)} |
                         uint64_t{meetsAvx512<kForm>(high, vector, test)} << 32;
    if (met != 0) {
      const uint64_t hit = p + uint64_t{stride} * static_cast<uint32_t>(__builtin_ctzll(met));
      return hit < end ? hit : end;
    }
    for (__m512i& lane : lanes)
      lane = _mm512_add_epi32(_mm512_mullo_epi32(lane, multiplier), increment);
  }
  return end;
}

#endif

#if defined(__x86_64__)
// The vector forms from a position on, in the form of the test's vector.
template <bool kWide>
uint64_t nextInVectors(uint32_t state, DrawTest test, const VectorTest& vector, uint64_t from,
                       uint64_t end, uint32_t stride, uint32_t offset) {
  const uint64_t first = from + offset;
  if (first >= end) return end;
  const uint32_t y = stateAfterDraws(state, first + 1) - 1;
  uint64_t hit = end;
  visitVectorTest(vector, [&]<VectorForm kForm>(const VectorTest& form) {
    hit = kWide ? nextAvx512<kForm>(y, first, end, stride, form, test)
                : nextAvx2<kForm>(y, first, end, stride, form, test);
  });
  return hit;
}
#endif

// One draw after the other.
uint64_t nextSerially(uint32_t state, DrawTest test, const VectorTest&, uint64_t from, uint64_t end,
                      uint32_t stride, uint32_t offset) {
  const DrawJump step = drawJump(stride);
  const uint64_t first = from + offset;
  uint32_t y = stateAfterDraws(state, first + 1) - 1;
  for (uint64_t p = first; p < end; p += stride) {
    if (test.metBy(upperOf(y))) return p;
    y = step.multiplier * y + step.increment;
  }
  return end;
}

using Next = decltype(SteppedHits::Kernels::next);

// The forms of the kernel and what each needs, from the widest on.
constexpr KernelForm<Next> kNextForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx512, nextInVectors<true>},
    {kNeedsAvx2, nextInVectors<false>},
#endif
    {kNeedsNothing, nextSerially},
};

}  // namespace

SteppedHits::Kernels SteppedHits::kernelsFor(const Extensions& extensions) {
  return {chooseForm<Next>(kNextForms, extensions)};
}

uint64_t SteppedHits::next(uint64_t from, uint64_t end, uint32_t stride, uint32_t offset) const {
  return kernels_.next(state_, test_, vector_, from, end, stride, offset);
}

}  // namespace testgen
