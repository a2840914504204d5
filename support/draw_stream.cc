#include "support/draw_stream.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kStateMask = RandomSource::kStateMask;

#if defined(__x86_64__)

// Four vectors of eight lanes hold the y of 32 consecutive draws; each round
// moves every lane 32 draws on.
__attribute__((target("avx2"))) void fillUpperHalvesAvx2(uint32_t& state, uint16_t* out,
                                                        size_t count) {
  alignas(32) uint32_t start[kDrawGroup];
  const uint32_t y = state - 1;
  for (size_t k = 0; k < kDrawGroup; ++k) {
    const DrawJump jump = drawJump(k + 1);
    start[k] = jump.multiplier * y + jump.increment;
  }
  __m256i lanes[4];
  for (int q = 0; q < 4; ++q) lanes[q] = _mm256_load_si256(reinterpret_cast<const __m256i*>(start) + q);

  constexpr DrawJump kRound = drawJump(kDrawGroup);
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(kRound.multiplier));
  const __m256i increment = _mm256_set1_epi32(static_cast<int>(kRound.increment));
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kStateMask));
  const __m256i one = _mm256_set1_epi32(1);
  __m256i last = lanes[3];
  for (size_t n = 0; n < count; n += kDrawGroup) {
    __m256i upper[4];
    for (int q = 0; q < 4; ++q) {
      // state = (y mod 2^31) + 1, which may be exactly 2^31; its upper half.
      upper[q] = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(lanes[q], mask), one), 16);
    }
    // packus interleaves the 128-bit halves; the permutation restores the order.
    const __m256i first = _mm256_permute4x64_epi64(_mm256_packus_epi32(upper[0], upper[1]), 0xD8);
    const __m256i second = _mm256_permute4x64_epi64(_mm256_packus_epi32(upper[2], upper[3]), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n + 16), second);
    last = lanes[3];
    for (int q = 0; q < 4; ++q) {
      lanes[q] = _mm256_add_epi32(_mm256_mullo_epi32(lanes[q], multiplier), increment);
    }
  }
  state = (static_cast<uint32_t>(_mm256_extract_epi32(last, 7)) & kStateMask) + 1;
}

#endif

}  // namespace

void fillUpperHalvesSerially(uint32_t& state, uint16_t* out, size_t count) {
  RandomSource random(state);
  for (size_t n = 0; n < count; ++n) {
    random.draw(1);
    out[n] = static_cast<uint16_t>(random.state() >> 16);
  }
  state = random.state();
}

void fillUpperHalves(uint32_t& state, uint16_t* out, size_t count) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    fillUpperHalvesAvx2(state, out, count);
    return;
  }
#endif
  fillUpperHalvesSerially(state, out, count);
}

void DrawStream::refill() {
  const size_t kept = end_ - next_;
  std::memmove(upper_.data(), upper_.data() + next_, kept * sizeof(uint16_t));
  next_ = 0;
  end_ = kept;
  // Fewer than kMaxPeek draws are kept, so one block always fits after them.
  fillUpperHalves(state_, upper_.data() + end_, kBlock);
  end_ += kBlock;
}
