#include "support/draw_stream.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kStateMask = RandomSource::kStateMask;

#if defined(__x86_64__)

// The jumps from a draw to each of the kDrawGroup draws after it.
constexpr std::array<DrawJump, kDrawGroup> kJumps = [] {
  std::array<DrawJump, kDrawGroup> jumps{};
  for (size_t k = 0; k < kDrawGroup; ++k) jumps[k] = drawJump(k + 1);
  return jumps;
}();

// Eight vectors of eight lanes hold the y of 64 consecutive draws, and each
// round moves every lane 64 draws on: eight multiplications in flight hide
// their latency. Within each pair of vectors the lanes are ordered so that
// packing their upper halves to 16 bits, which works on 128-bit halves,
// yields the draws in order: the first vector holds draws 0-3 and 8-11 of
// the pair's sixteen, the second 4-7 and 12-15.
__attribute__((target("avx2"))) void fillUpperHalvesAvx2(uint32_t& state, uint16_t* out,
                                                        size_t count) {
  constexpr int kVectors = 8;
  const uint32_t y = state - 1;
  alignas(32) uint32_t start[kDrawGroup];
  for (size_t pair = 0; pair < kDrawGroup / 16; ++pair) {
    for (size_t lane = 0; lane < 8; ++lane) {
      const size_t first = 16 * pair + (lane < 4 ? lane : lane + 4);
      const size_t second = first + 4;
      start[16 * pair + lane] = kJumps[first].multiplier * y + kJumps[first].increment;
      start[16 * pair + 8 + lane] = kJumps[second].multiplier * y + kJumps[second].increment;
    }
  }
  __m256i lanes[kVectors];
  for (int q = 0; q < kVectors; ++q) {
    lanes[q] = _mm256_load_si256(reinterpret_cast<const __m256i*>(start) + q);
  }

  const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(kJumps.back().multiplier));
  const __m256i increment = _mm256_set1_epi32(static_cast<int>(kJumps.back().increment));
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kStateMask));
  const __m256i one = _mm256_set1_epi32(1);
  uint32_t lastY = y;
  for (size_t n = 0; n < count; n += kDrawGroup) {
    for (int pair = 0; pair < kVectors / 2; ++pair) {
      // state = (y mod 2^31) + 1, which may be exactly 2^31; its upper half.
      const __m256i first = _mm256_srli_epi32(
          _mm256_add_epi32(_mm256_and_si256(lanes[2 * pair], mask), one), 16);
      const __m256i second = _mm256_srli_epi32(
          _mm256_add_epi32(_mm256_and_si256(lanes[2 * pair + 1], mask), one), 16);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n) + pair,
                          _mm256_packus_epi32(first, second));
    }
    lastY = static_cast<uint32_t>(_mm256_extract_epi32(lanes[kVectors - 1], 7));
    for (int q = 0; q < kVectors; ++q) {
      lanes[q] = _mm256_add_epi32(_mm256_mullo_epi32(lanes[q], multiplier), increment);
    }
  }
  state = (lastY & kStateMask) + 1;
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
