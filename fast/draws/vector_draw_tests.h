// How vector lanes of upper halves (16 bits each) are tested against a
// DrawTest or a StridedTest: the form of the test chosen for its bounds and
// values, worked out once, and the lanes that meet it.

#ifndef FAST_DRAWS_VECTOR_DRAW_TESTS_H_
#define FAST_DRAWS_VECTOR_DRAW_TESTS_H_

#include <cstdint>

#include "fast/draws/odd_inverse.h"
#include "patterns/draw_tests.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace testgen {

// How a vector tests draws: by comparing with the few upper halves that
// meet the test; for a remainder of 0, by a divisibility test with one
// multiplication, and for another remainder by the same test of h - value
// where no h below the value wraps round to a multiple of the bound; else
// by exact division, h div bound = (h * multiplier) >> (16 + shift), whose
// two multiplications share one unit.
enum class VectorForm { kOneCompare, kTwoCompares, kDivisibility, kShiftedDivisibility, kDivision };

// The most upper halves that the comparing forms compare with.
inline constexpr int kMaxCompares = 2;

// How many upper halves `form` compares with.
constexpr int comparesOf(VectorForm form) {
  return form == VectorForm::kOneCompare ? 1 : form == VectorForm::kTwoCompares ? 2 : 0;
}

struct VectorTest {
  VectorForm form;
  uint16_t hits[kMaxCompares];  // the upper halves that meet the test, for the comparing forms
  // The divisibility test: write bound = 2^k b with b odd. Then h is a
  // multiple of bound when x = h * inverse (mod 2^16), inverse = 1/b, is at
  // most 65535 div b, the multiples of b below 2^16 being exactly the x
  // up to there, and when h, and so x, is even k times: x has no bit of
  // 2^k - 1, which `highBits` keeps out.
  uint16_t inverse;
  uint16_t limit;
  uint16_t highBits;
  // The division.
  uint16_t multiplier;
  int shift;
};

// The form of `test`; a test with a remainder of 0 may be asked to take the
// divisibility test whatever its bound.
inline VectorTest vectorTestOf(DrawTest test, bool divisibility = false) {
  VectorTest vector{VectorForm::kOneCompare, {}, 0, 0, 0, 0, 0};
  int hitCount = 0;
  for (uint32_t h = test.value; h <= 32768 && !divisibility; h += test.bound) {
    if (hitCount < kMaxCompares) vector.hits[hitCount] = static_cast<uint16_t>(h);
    ++hitCount;
  }
  if (!divisibility && hitCount >= 1 && hitCount <= kMaxCompares) {
    vector.form = hitCount == 1 ? VectorForm::kOneCompare : VectorForm::kTwoCompares;
    return vector;
  }
  // h - value (mod 2^16) for h below the value is 65536 - d, d = 1 .. value.
  bool wrapsToMultiple = false;
  for (uint32_t d = 1; d <= test.value && !wrapsToMultiple; ++d) {
    wrapsToMultiple = (65536 - d) % test.bound == 0;
  }
  if (test.value == 0 || !wrapsToMultiple) {
    int twos = 0;
    uint16_t odd = test.bound;
    for (; odd % 2 == 0; odd /= 2) ++twos;
    vector.form = test.value == 0 ? VectorForm::kDivisibility : VectorForm::kShiftedDivisibility;
    vector.inverse = static_cast<uint16_t>(inverseOfOdd(odd));
    vector.limit = static_cast<uint16_t>(65535 / odd);
    vector.highBits = static_cast<uint16_t>(~((1u << twos) - 1));
    return vector;
  }
  const Divisor divisor = Divisor::of(test.bound);
  vector.form = VectorForm::kDivision;
  vector.multiplier = divisor.multiplier;
  vector.shift = divisor.shift;
  return vector;
}

// Tests that differ from lane to lane, all by the divisibility test of
// h - value, which also needs h >= value: one lane set for each phase of
// the cells against the lanes. Lanes whose draws are not tested never meet.
struct LaneTests {
  struct Lanes {
    alignas(32) uint16_t value[16];
    alignas(32) uint16_t inverse[16];
    alignas(32) uint16_t limit[16];
    alignas(32) uint16_t highBits[16];
    alignas(32) uint16_t tested[16];
  };
  // rotations[r] for a vector whose lane 0 is the draw at offset r of a cell.
  Lanes rotations[StridedTest::kMaxStride];
  bool values = false;   // some value is not 0
  bool partial = false;  // some offset tests nothing
};

inline LaneTests laneTestsOf(const StridedTest& test) {
  LaneTests lanes{};
  for (int r = 0; r < test.stride; ++r) {
    LaneTests::Lanes& rotation = lanes.rotations[r];
    for (int lane = 0; lane < 16; ++lane) {
      const DrawTest draw = test.byOffset[(lane + r) % test.stride];
      if (!draw.tests()) {
        lanes.partial = true;
        continue;
      }
      const VectorTest vector = vectorTestOf(DrawTest{draw.bound, 0}, /*divisibility=*/true);
      rotation.value[lane] = draw.value;
      rotation.inverse[lane] = vector.inverse;
      rotation.limit[lane] = vector.limit;
      rotation.highBits[lane] = vector.highBits;
      rotation.tested[lane] = 0xFFFF;
      lanes.values = lanes.values || draw.value != 0;
    }
  }
  return lanes;
}

// A test with its vector forms worked out once: the form of its one test,
// for a stride of 1, or its lane tests.
struct PreparedTest {
  StridedTest test;
  VectorTest single;
  LaneTests lanes;
};

inline PreparedTest prepare(const StridedTest& test) {
  PreparedTest prepared{test, {}, {}};
  if (test.stride == 1) {
    prepared.single = vectorTestOf(test.byOffset[0]);
  } else {
    prepared.lanes = laneTestsOf(test);
  }
  return prepared;
}

#if defined(__x86_64__)

// The lanes whose upper halves meet the test, tested in the form kForm.
template <VectorForm kForm>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i meets(__m256i h,
                                                                 const VectorTest& vector,
                                                                 DrawTest test) {
  if constexpr (kForm == VectorForm::kDivisibility || kForm == VectorForm::kShiftedDivisibility) {
    const __m256i shifted =
        kForm == VectorForm::kDivisibility
            ? h
            : _mm256_sub_epi16(h, _mm256_set1_epi16(static_cast<short>(test.value)));
    const __m256i x =
        _mm256_mullo_epi16(shifted, _mm256_set1_epi16(static_cast<short>(vector.inverse)));
    const __m256i capped = _mm256_min_epu16(x, _mm256_set1_epi16(static_cast<short>(vector.limit)));
    return _mm256_cmpeq_epi16(
        x, _mm256_and_si256(capped, _mm256_set1_epi16(static_cast<short>(vector.highBits))));
  } else if constexpr (kForm == VectorForm::kDivision) {
    const __m256i quotient = _mm256_srl_epi16(
        _mm256_mulhi_epu16(h, _mm256_set1_epi16(static_cast<short>(vector.multiplier))),
        _mm_cvtsi32_si128(vector.shift));
    const __m256i remainder = _mm256_sub_epi16(
        h, _mm256_mullo_epi16(quotient, _mm256_set1_epi16(static_cast<short>(test.bound))));
    return _mm256_cmpeq_epi16(remainder, _mm256_set1_epi16(static_cast<short>(test.value)));
  } else {
    __m256i met = _mm256_cmpeq_epi16(h, _mm256_set1_epi16(static_cast<short>(vector.hits[0])));
    for (int n = 1; n < comparesOf(kForm); ++n) {
      met = _mm256_or_si256(
          met, _mm256_cmpeq_epi16(h, _mm256_set1_epi16(static_cast<short>(vector.hits[n]))));
    }
    return met;
  }
}

// The same for 32 lanes, as a mask.
template <VectorForm kForm>
[[gnu::target("avx512bw"), gnu::always_inline]] inline __mmask32 meetsAvx512(
    __m512i h, const VectorTest& vector, DrawTest test) {
  if constexpr (kForm == VectorForm::kDivisibility || kForm == VectorForm::kShiftedDivisibility) {
    const __m512i shifted =
        kForm == VectorForm::kDivisibility
            ? h
            : _mm512_sub_epi16(h, _mm512_set1_epi16(static_cast<short>(test.value)));
    const __m512i x =
        _mm512_mullo_epi16(shifted, _mm512_set1_epi16(static_cast<short>(vector.inverse)));
    const __m512i capped = _mm512_min_epu16(x, _mm512_set1_epi16(static_cast<short>(vector.limit)));
    return _mm512_cmpeq_epi16_mask(
        x, _mm512_and_si512(capped, _mm512_set1_epi16(static_cast<short>(vector.highBits))));
  } else if constexpr (kForm == VectorForm::kDivision) {
    const __m512i quotient = _mm512_srl_epi16(
        _mm512_mulhi_epu16(h, _mm512_set1_epi16(static_cast<short>(vector.multiplier))),
        _mm_cvtsi32_si128(vector.shift));
    const __m512i remainder = _mm512_sub_epi16(
        h, _mm512_mullo_epi16(quotient, _mm512_set1_epi16(static_cast<short>(test.bound))));
    return _mm512_cmpeq_epi16_mask(remainder, _mm512_set1_epi16(static_cast<short>(test.value)));
  } else {
    __mmask32 met =
        _mm512_cmpeq_epi16_mask(h, _mm512_set1_epi16(static_cast<short>(vector.hits[0])));
    for (int n = 1; n < comparesOf(kForm); ++n) {
      met |= _mm512_cmpeq_epi16_mask(h, _mm512_set1_epi16(static_cast<short>(vector.hits[n])));
    }
    return met;
  }
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i loadLanes(const uint16_t* at) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
}

// The lanes of `h` that meet the tests of `lanes`.
template <bool kValues, bool kPartial>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i meets(__m256i h,
                                                                 const LaneTests::Lanes& lanes) {
  const __m256i value = kValues ? loadLanes(lanes.value) : _mm256_setzero_si256();
  const __m256i x =
      _mm256_mullo_epi16(kValues ? _mm256_sub_epi16(h, value) : h, loadLanes(lanes.inverse));
  __m256i met = _mm256_cmpeq_epi16(
      x, _mm256_and_si256(_mm256_min_epu16(x, loadLanes(lanes.limit)), loadLanes(lanes.highBits)));
  if constexpr (kValues)
    met = _mm256_and_si256(met, _mm256_cmpeq_epi16(_mm256_max_epu16(h, value), h));
  if constexpr (kPartial) met = _mm256_and_si256(met, loadLanes(lanes.tested));
  return met;
}

// Calls visit.template operator()<kForm>(vector) with the form of the test.
template <class Visit>
void visitVectorTest(const VectorTest& vector, Visit&& visit) {
  switch (vector.form) {
    case VectorForm::kOneCompare:
      return visit.template operator()<VectorForm::kOneCompare>(vector);
    case VectorForm::kTwoCompares:
      return visit.template operator()<VectorForm::kTwoCompares>(vector);
    case VectorForm::kDivisibility:
      return visit.template operator()<VectorForm::kDivisibility>(vector);
    case VectorForm::kShiftedDivisibility:
      return visit.template operator()<VectorForm::kShiftedDivisibility>(vector);
    case VectorForm::kDivision:
      return visit.template operator()<VectorForm::kDivision>(vector);
  }
}

#endif

}  // namespace testgen

#endif  // FAST_DRAWS_VECTOR_DRAW_TESTS_H_
