/*
 * Computes the upper halves of consecutive generator states a block at a time, with 16-bit
 * additions instead of a multiplication per draw. The constructor places the lanes on consecutive
 * states; each row then moves every lane on by kLanes draws, so the rows in sequence are the draws
 * in order. fill() picks the AVX2 or the serial loop at run time. Both leave the same lane state
 * behind, so the next call continues the sequence whichever ran.
 */
#include "support/draw_lanes.h"

#include "support/random_source.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kStateMask = RandomSource::kStateMask;
constexpr uint16_t kTopBit = 0x8000;
constexpr uint16_t kHighMask = 0x7FFF;  // y has 31 bits: 15 in its high half

// From row to row a lane's gap is multiplied by the jump's multiplier A, so it grows by (A - 1) *
// gap, whose low half is zero. That growth stays constant because (A - 1)^2 is 0 modulo 2^32, so
// one 16-bit step per lane is enough.
static_assert(drawJump(DrawLanes::kLanes).multiplier % 65536 == 1 &&
                  drawJump(DrawLanes::kLanes / 2).multiplier % 65536 != 1,
              "kLanes is the smallest jump whose multiplier is 1 modulo 2^16");

// The upper half of the state y + 1, from the halves of y: the increment
// carries into the high half only from a low half of all ones.
constexpr uint16_t upperHalf(uint16_t high, uint16_t low) {
  return static_cast<uint16_t>(high + (low == 0xFFFF));
}

void fillLanesSerially(uint16_t* low, uint16_t* high, uint16_t* gap, const uint16_t* lowGap,
                       const uint16_t* step, uint16_t* out) {
  for (size_t i = 0; i < DrawLanes::kLanes; ++i) {
    const uint16_t d = lowGap[i] ^ kTopBit;
    uint16_t l = low[i] ^ kTopBit;
    uint16_t h = high[i];
    uint16_t g = gap[i];
    for (size_t row = 0; row < DrawLanes::kBlock / DrawLanes::kLanes; ++row) {
      out[row * DrawLanes::kLanes + i] = upperHalf(h, l);
      l = static_cast<uint16_t>(l + d);
      // The low sum has wrapped exactly when it is below the addend: 0xFFF0 + 0x0020 gives 0x0010,
      // so one is carried. The gap must be added here before it grows for the next row.
      h = static_cast<uint16_t>((h + g + (l < d)) & kHighMask);
      g = static_cast<uint16_t>(g + step[i]);
    }
    low[i] = l ^ kTopBit;
    high[i] = h;
    gap[i] = g;
  }
}

#if defined(__x86_64__)

// The same, sixteen lanes a vector. With the top bits flipped the carry of
// low + lowGap, (low + lowGap mod 2^16) < lowGap unsigned, is a signed
// comparison, and -1 where it is set.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load(const uint16_t* at) {
  // Requires `at` to be 32-byte aligned, which the lane arrays must therefore be; `out` is stored
  // unaligned.
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
}

[[gnu::target("avx2"), gnu::always_inline]] inline void store(uint16_t* at, __m256i value) {
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), value);
}

[[gnu::target("avx2")]] void fillAvx2(uint16_t* low, uint16_t* high, uint16_t* gap,
                                      const uint16_t* lowGap, const uint16_t* step, uint16_t* out) {
  const __m256i topBit = _mm256_set1_epi16(static_cast<short>(kTopBit));
  const __m256i highMask = _mm256_set1_epi16(kHighMask);
  const __m256i flippedAllOnes = _mm256_set1_epi16(0x7FFF);
  for (size_t i = 0; i < DrawLanes::kLanes; i += 16) {
    const __m256i flippedGap = load(lowGap + i);
    const __m256i d = _mm256_xor_si256(flippedGap, topBit);
    const __m256i s = load(step + i);
    __m256i l = load(low + i);
    __m256i h = load(high + i);
    __m256i g = load(gap + i);
    for (size_t row = 0; row < DrawLanes::kBlock / DrawLanes::kLanes; ++row) {
      // The comparison gives -1 in lanes whose low half is all ones, so subtracting it adds the
      // one.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + row * DrawLanes::kLanes + i),
                          _mm256_sub_epi16(h, _mm256_cmpeq_epi16(l, flippedAllOnes)));
      // Adding the plain gap keeps the top bit flipped, as the flip amounts to adding 2^15 modulo
      // 2^16.
      l = _mm256_add_epi16(l, d);
      const __m256i carry = _mm256_cmpgt_epi16(flippedGap, l);
      h = _mm256_and_si256(_mm256_sub_epi16(_mm256_add_epi16(h, g), carry), highMask);
      g = _mm256_add_epi16(g, s);
    }
    store(low + i, l);
    store(high + i, h);
    store(gap + i, g);
  }
}

#endif

}  // namespace

DrawLanes::DrawLanes(uint32_t state) {
  const DrawJump jump = drawJump(kLanes);
  auto next = [&](uint32_t y) { return (jump.multiplier * y + jump.increment) & kStateMask; };
  RandomSource random(state);
  for (size_t i = 0; i < kLanes; ++i) {
    random.draw(1);
    // Read after the draw, so lane 0 holds the first draw to come and not the starting state.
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

void DrawLanes::fill(uint16_t* out) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    fillAvx2(low_.data(), high_.data(), gap_.data(), lowGap_.data(), step_.data(), out);
    return;
  }
#endif
  fillSerially(out);
}

void DrawLanes::fillSerially(uint16_t* out) {
  fillLanesSerially(low_.data(), high_.data(), gap_.data(), lowGap_.data(), step_.data(), out);
}
