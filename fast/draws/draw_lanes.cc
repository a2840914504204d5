#include "fast/draws/draw_lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/random_source.h"
#include "cpu/kernel_forms.h"

namespace testgen {

namespace {

constexpr uint32_t kStateMask = RandomSource::kStateMask;
constexpr size_t kRows = DrawLanes::kBlock / DrawLanes::kLanes;  // draws a lane makes a block
constexpr uint16_t kTopBit = 0x8000;
constexpr uint16_t kHighMask = 0x7FFF;  // y has 31 bits: 15 in its high half

static_assert(drawJump(DrawLanes::kLanes).multiplier % 65536 == 1 &&
                  drawJump(DrawLanes::kLanes / 2).multiplier % 65536 != 1,
              "kLanes is the smallest jump whose multiplier is 1 modulo 2^16");

// The upper half of the state y + 1, from the halves of y: the increment
// carries into the high half only from a low half of all ones.
constexpr uint16_t upperHalf(uint16_t high, uint16_t low) {
  return static_cast<uint16_t>(high + (low == 0xFFFF));
}

// Moves every lane on over a block, handing each draw's upper half and
// position in the block to `take`.
template <class Take>
void moveLanesSerially(uint16_t* low, uint16_t* high, uint16_t* gap, const uint16_t* lowGap,
                       const uint16_t* step, Take take) {
  for (size_t i = 0; i < DrawLanes::kLanes; ++i) {
    const uint16_t d = lowGap[i] ^ kTopBit;
    uint16_t l = low[i] ^ kTopBit;
    uint16_t h = high[i];
    uint16_t g = gap[i];
    for (size_t row = 0; row < kRows; ++row) {
      take(upperHalf(h, l), row * DrawLanes::kLanes + i);
      l = static_cast<uint16_t>(l + d);
      h = static_cast<uint16_t>((h + g + (l < d)) & kHighMask);
      g = static_cast<uint16_t>(g + step[i]);
    }
    low[i] = l ^ kTopBit;
    high[i] = h;
    gap[i] = g;
  }
}

#if defined(__x86_64__)

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load(const uint16_t* at) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void store(uint16_t* at, __m256i value) {
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), value);
}

// The sixteen lanes from `i` on, in vectors, with the top bits of their low
// halves flipped: the carry of low + lowGap, (low + lowGap mod 2^16) <
// lowGap unsigned, is then a signed comparison, -1 where it is set.
struct LaneVectors {
  __m256i low, high, gap;
  __m256i flippedGap, lowGap, step;
};

[[gnu::target("avx2"), gnu::always_inline]] inline LaneVectors loadLanes(
    const uint16_t* low, const uint16_t* high, const uint16_t* gap, const uint16_t* lowGap,
    const uint16_t* step, size_t i) {
  LaneVectors lanes;
  lanes.low = load(low + i);
  lanes.high = load(high + i);
  lanes.gap = load(gap + i);
  lanes.flippedGap = load(lowGap + i);
  lanes.lowGap = _mm256_xor_si256(lanes.flippedGap, _mm256_set1_epi16(static_cast<short>(kTopBit)));
  lanes.step = load(step + i);
  return lanes;
}

// The upper halves of the lanes' draws.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i upperHalves(const LaneVectors& lanes) {
  const __m256i flippedAllOnes = _mm256_set1_epi16(0x7FFF);
  return _mm256_sub_epi16(lanes.high, _mm256_cmpeq_epi16(lanes.low, flippedAllOnes));
}

// Moves each lane kLanes draws on.
[[gnu::target("avx2"), gnu::always_inline]] inline void moveOn(LaneVectors& lanes) {
  lanes.low = _mm256_add_epi16(lanes.low, lanes.lowGap);
  const __m256i carry = _mm256_cmpgt_epi16(lanes.flippedGap, lanes.low);
  lanes.high = _mm256_and_si256(_mm256_sub_epi16(_mm256_add_epi16(lanes.high, lanes.gap), carry),
                                _mm256_set1_epi16(kHighMask));
  lanes.gap = _mm256_add_epi16(lanes.gap, lanes.step);
}

[[gnu::target("avx2"), gnu::always_inline]] inline void storeLanes(const LaneVectors& lanes,
                                                                   uint16_t* low, uint16_t* high,
                                                                   uint16_t* gap, size_t i) {
  store(low + i, lanes.low);
  store(high + i, lanes.high);
  store(gap + i, lanes.gap);
}

[[gnu::target("avx2")]] void fillAvx2(uint16_t* low, uint16_t* high, uint16_t* gap,
                                      const uint16_t* lowGap, const uint16_t* step, uint16_t* out) {
  for (size_t i = 0; i < DrawLanes::kLanes; i += 16) {
    LaneVectors lanes = loadLanes(low, high, gap, lowGap, step, i);
    for (size_t row = 0; row < kRows; ++row) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + row * DrawLanes::kLanes + i),
                          upperHalves(lanes));
      moveOn(lanes);
    }
    storeLanes(lanes, low, high, gap, i);
  }
}

// The same with 32 lanes a vector; the comparisons give masks, which add
// their carries directly.
[[gnu::target("avx512bw")]] void fillAvx512(uint16_t* low, uint16_t* high, uint16_t* gap,
                                            const uint16_t* lowGap, const uint16_t* step,
                                            uint16_t* out) {
  const __m512i one = _mm512_set1_epi16(1);
  const __m512i flippedAllOnes = _mm512_set1_epi16(0x7FFF);
  const __m512i highMask = _mm512_set1_epi16(kHighMask);
  const __m512i topBit = _mm512_set1_epi16(static_cast<short>(kTopBit));
  for (size_t i = 0; i < DrawLanes::kLanes; i += 32) {
    __m512i l = _mm512_load_si512(low + i);
    __m512i h = _mm512_load_si512(high + i);
    __m512i g = _mm512_load_si512(gap + i);
    const __m512i flippedGap = _mm512_load_si512(lowGap + i);
    const __m512i d = _mm512_xor_si512(flippedGap, topBit);
    const __m512i s = _mm512_load_si512(step + i);
    for (size_t row = 0; row < kRows; ++row) {
      const __mmask32 allOnes = _mm512_cmpeq_epi16_mask(l, flippedAllOnes);
      _mm512_storeu_si512(out + row * DrawLanes::kLanes + i,
                          _mm512_mask_add_epi16(h, allOnes, h, one));
      l = _mm512_add_epi16(l, d);
      const __mmask32 carry = _mm512_cmpgt_epi16_mask(flippedGap, l);
      const __m512i sum = _mm512_add_epi16(h, g);
      h = _mm512_and_si512(_mm512_mask_add_epi16(sum, carry, sum, one), highMask);
      g = _mm512_add_epi16(g, s);
    }
    _mm512_store_si512(low + i, l);
    _mm512_store_si512(high + i, h);
    _mm512_store_si512(gap + i, g);
  }
}

#endif

// Moves every lane on by `jump`. A lane's draw takes the jump itself; the
// difference of two draws kLanes apart, both jumped, and the growth of
// that difference are multiplied by the jump's multiplier alone. The
// growth's low half stays 0.
[[gnu::always_inline]] inline void jumpLanes(uint16_t* low, uint16_t* high, uint16_t* gap,
                                             uint16_t* lowGap, uint16_t* step, DrawJump jump) {
  for (size_t i = 0; i < DrawLanes::kLanes; ++i) {
    const uint32_t y = uint32_t{high[i]} << 16 | static_cast<uint16_t>(low[i] ^ kTopBit);
    const uint32_t difference = uint32_t{gap[i]} << 16 | static_cast<uint16_t>(lowGap[i] ^ kTopBit);
    const uint32_t jumped = (jump.multiplier * y + jump.increment) & kStateMask;
    const uint32_t jumpedDifference = (jump.multiplier * difference) & kStateMask;
    low[i] = static_cast<uint16_t>(jumped ^ kTopBit);
    high[i] = static_cast<uint16_t>(jumped >> 16);
    gap[i] = static_cast<uint16_t>(jumpedDifference >> 16);
    lowGap[i] = static_cast<uint16_t>(jumpedDifference ^ kTopBit);
    step[i] = static_cast<uint16_t>((jump.multiplier * step[i]) & kHighMask);
  }
}

void jumpLanesSerially(uint16_t* low, uint16_t* high, uint16_t* gap, uint16_t* lowGap,
                       uint16_t* step, DrawJump jump) {
  jumpLanes(low, high, gap, lowGap, step, jump);
}

void fillSerially(uint16_t* low, uint16_t* high, uint16_t* gap, const uint16_t* lowGap,
                  const uint16_t* step, uint16_t* out) {
  moveLanesSerially(low, high, gap, lowGap, step,
                    [out](uint16_t upper, size_t p) { out[p] = upper; });
}

#if defined(__x86_64__)
// The same loop, which the compiler turns into vectors of 32-bit multiplications.
[[gnu::target("avx2")]] void jumpLanesAvx2(uint16_t* low, uint16_t* high, uint16_t* gap,
                                           uint16_t* lowGap, uint16_t* step, DrawJump jump) {
  jumpLanes(low, high, gap, lowGap, step, jump);
}
#endif

using Jump = decltype(LaneKernels::jump);
using Fill = decltype(LaneKernels::fill);

// The forms of the kernels and what each needs, from the widest on.
constexpr KernelForm<Jump> kJumpForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx2, jumpLanesAvx2},
#endif
    {kNeedsNothing, jumpLanesSerially},
};
constexpr KernelForm<Fill> kFillForms[] = {
#if defined(__x86_64__)
    {kNeedsAvx512, fillAvx512},
    {kNeedsAvx2, fillAvx2},
#endif
    {kNeedsNothing, fillSerially},
};

}  // namespace

LaneKernels chooseLaneKernels(const Extensions& extensions) {
  return {chooseForm<Jump>(kJumpForms, extensions), chooseForm<Fill>(kFillForms, extensions)};
}

DrawLanes::DrawLanes(uint32_t state, const LaneKernels& kernels) : kernels_(kernels) {
  const DrawJump jump = drawJump(kLanes);
  auto next = [&](uint32_t y) { return (jump.multiplier * y + jump.increment) & kStateMask; };
  RandomSource random(state);
  for (size_t i = 0; i < kLanes; ++i) {
    random.draw(1);
    const uint32_t y0 = random.state() - 1;
    const uint32_t y1 = next(y0);
    const uint32_t difference = (y1 - y0) & kStateMask;
    const uint32_t growth = ((next(y1) - y1) - difference) & kStateMask;  // 0 mod 2^16
    low_[i] = static_cast<uint16_t>(y0) ^ kTopBit;
    high_[i] = static_cast<uint16_t>(y0 >> 16);
    gap_[i] = static_cast<uint16_t>(difference >> 16);
    lowGap_[i] = static_cast<uint16_t>(difference) ^ kTopBit;
    step_[i] = static_cast<uint16_t>(growth >> 16);
  }
}

void DrawLanes::jump(uint64_t draws) {
  const DrawJump jump = drawJump(draws % (uint64_t{1} << 31));
  kernels_.jump(low_.data(), high_.data(), gap_.data(), lowGap_.data(), step_.data(), jump);
}

void DrawLanes::fill(uint16_t* out) {
  kernels_.fill(low_.data(), high_.data(), gap_.data(), lowGap_.data(), step_.data(), out);
}

void fillUpperHalvesSerially(uint32_t& state, uint16_t* out, size_t count) {
  RandomSource random(state);
  for (size_t n = 0; n < count; ++n) {
    random.draw(1);
    out[n] = static_cast<uint16_t>(random.state() >> 16);
  }
  state = random.state();
}

}  // namespace testgen
