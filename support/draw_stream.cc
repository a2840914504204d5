#include "support/draw_stream.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Draws from `count` on are not computed: they hold no hits.
void clearHitsFrom(size_t count, size_t firstWord, size_t endWord, uint64_t* bits) {
  for (size_t w = std::max(firstWord, count / 64); w < endWord; ++w) {
    bits[w] &= 64 * w >= count ? 0 : (uint64_t{1} << (count - 64 * w)) - 1;
  }
}

#if defined(__x86_64__)

// How a vector tests draws: by comparing with the few upper halves that
// meet the test; for a remainder of 0, by a divisibility test with one
// multiplication; else by exact division, h div bound =
// (h * multiplier) >> (16 + shift), whose two multiplications share one unit.
constexpr int kMaxCompares = 2;
constexpr int kDivisibility = -1;
constexpr int kDivision = 0;

struct VectorTest {
  int hitCount;  // kDivisibility, kDivision, or how many upper halves meet the test
  uint16_t hits[kMaxCompares];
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

VectorTest vectorTestOf(DrawTest test) {
  VectorTest vector{0, {}, 0, 0, 0, 0, 0};
  for (uint32_t h = test.value; h <= 32768; h += test.bound) {
    if (vector.hitCount < kMaxCompares) vector.hits[vector.hitCount] = static_cast<uint16_t>(h);
    ++vector.hitCount;
  }
  if (vector.hitCount <= kMaxCompares) return vector;
  if (test.value == 0) {
    int twos = 0;
    uint16_t odd = test.bound;
    for (; odd % 2 == 0; odd /= 2) ++twos;
    uint16_t inverse = odd;  // right modulo 2^3; each step doubles the bits that are
    for (int n = 0; n < 4; ++n) inverse = static_cast<uint16_t>(inverse * (2 - odd * inverse));
    vector.hitCount = kDivisibility;
    vector.inverse = inverse;
    vector.limit = static_cast<uint16_t>(65535 / odd);
    vector.highBits = static_cast<uint16_t>(~((1u << twos) - 1));
    return vector;
  }
  const Divisor divisor = Divisor::of(test.bound);
  vector.hitCount = kDivision;
  vector.multiplier = divisor.multiplier;
  vector.shift = divisor.shift;
  return vector;
}

// The lanes whose upper halves meet the test: compared with each of the
// kHits upper halves that do, or tested as `kHits` says.
template <int kHits>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i meets(__m256i h,
                                                                 const VectorTest& vector,
                                                                 DrawTest test) {
  if constexpr (kHits == kDivisibility) {
    const __m256i x = _mm256_mullo_epi16(h, _mm256_set1_epi16(static_cast<short>(vector.inverse)));
    const __m256i capped = _mm256_min_epu16(x, _mm256_set1_epi16(static_cast<short>(vector.limit)));
    return _mm256_cmpeq_epi16(
        x, _mm256_and_si256(capped, _mm256_set1_epi16(static_cast<short>(vector.highBits))));
  } else if constexpr (kHits == kDivision) {
    const __m256i quotient = _mm256_srl_epi16(
        _mm256_mulhi_epu16(h, _mm256_set1_epi16(static_cast<short>(vector.multiplier))),
        _mm_cvtsi32_si128(vector.shift));
    const __m256i remainder = _mm256_sub_epi16(
        h, _mm256_mullo_epi16(quotient, _mm256_set1_epi16(static_cast<short>(test.bound))));
    return _mm256_cmpeq_epi16(remainder, _mm256_set1_epi16(static_cast<short>(test.value)));
  } else {
    __m256i met = _mm256_cmpeq_epi16(h, _mm256_set1_epi16(static_cast<short>(vector.hits[0])));
    for (int n = 1; n < kHits; ++n) {
      met = _mm256_or_si256(
          met, _mm256_cmpeq_epi16(h, _mm256_set1_epi16(static_cast<short>(vector.hits[n]))));
    }
    return met;
  }
}

// 64 draws a word, in two halves of two vectors each; packing the two
// vectors' lane masks to bytes works on 128-bit halves, and the permutation
// restores their order.
template <int kHits>
[[gnu::target("avx2")]] void findHitsAvx2(const uint16_t* upper, size_t firstWord, size_t endWord,
                                          const VectorTest& vector, DrawTest test, uint64_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    uint64_t word = 0;
    for (int half = 0; half < 2; ++half) {
      const uint16_t* at = upper + 64 * w + 32 * half;
      const __m256i first =
          meets<kHits>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), vector, test);
      const __m256i second =
          meets<kHits>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16)), vector, test);
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packs_epi16(first, second), 0xD8);
      word |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(bytes))} << (32 * half);
    }
    bits[w] = word;
  }
}

void findHitsAvx2(const uint16_t* upper, size_t count, DrawTest test, size_t firstWord,
                  size_t endWord, uint64_t* bits) {
  const VectorTest vector = vectorTestOf(test);
  switch (vector.hitCount) {
    case kDivisibility:
      findHitsAvx2<kDivisibility>(upper, firstWord, endWord, vector, test, bits);
      break;
    case kDivision:
      findHitsAvx2<kDivision>(upper, firstWord, endWord, vector, test, bits);
      break;
    case 1:
      findHitsAvx2<1>(upper, firstWord, endWord, vector, test, bits);
      break;
    default:
      findHitsAvx2<2>(upper, firstWord, endWord, vector, test, bits);
      break;
  }
  clearHitsFrom(count, firstWord, endWord, bits);
}

#endif

}  // namespace

void findHitsSerially(const uint16_t* upper, size_t count, DrawTest test, size_t firstWord,
                      size_t endWord, uint64_t* bits) {
  for (size_t w = firstWord; w < endWord; ++w) {
    uint64_t word = 0;
    for (size_t x = 0; x < 64; ++x) {
      if (test.metBy(upper[64 * w + x])) word |= uint64_t{1} << x;
    }
    bits[w] = word;
  }
  clearHitsFrom(count, firstWord, endWord, bits);
}

void findHits(const uint16_t* upper, size_t count, DrawTest test, size_t firstWord, size_t endWord,
              uint64_t* bits) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) {
    findHitsAvx2(upper, count, test, firstWord, endWord, bits);
    return;
  }
#endif
  findHitsSerially(upper, count, test, firstWord, endWord, bits);
}

void fillUpperHalvesSerially(uint32_t& state, uint16_t* out, size_t count) {
  RandomSource random(state);
  for (size_t n = 0; n < count; ++n) {
    random.draw(1);
    out[n] = static_cast<uint16_t>(random.state() >> 16);
  }
  state = random.state();
}

void DrawStream::refill() {
  const size_t kept = end_ - next_;
  std::memmove(upper_.data(), upper_.data() + next_, kept * sizeof(uint16_t));
  next_ = 0;
  end_ = kept;
  // Fewer than kMaxReserve draws are kept, so one block always fits after them.
  lanes_.fill(upper_.data() + end_);
  end_ += kBlock;
  for (Hits& hits : hits_) hits.firstWord = hits.endWord = 0;
}

const uint64_t* DrawStream::hits(DrawTest test, size_t from, size_t to) {
  Hits* slot = nullptr;
  for (size_t n = 0; n < testsKnown_ && slot == nullptr; ++n) {
    if (hits_[n].test == test) slot = &hits_[n];
  }
  if (slot == nullptr) {
    // A recipe tests few kinds of draw; should one test more, the
    // first slot is taken over, and its hits found again when needed.
    slot = &hits_[testsKnown_ % kMaxTests];
    testsKnown_ = testsKnown_ < kMaxTests ? testsKnown_ + 1 : testsKnown_;
    slot->test = test;
    slot->firstWord = slot->endWord = 0;
  }
  const size_t firstWord = from / 64;
  const size_t endWord = to / 64 + 2;  // with the word after the one that holds `to`
  if (firstWord < slot->firstWord || firstWord > slot->endWord) {
    slot->firstWord = slot->endWord = firstWord;
  }
  if (endWord > slot->endWord) {
    findHits(upper_.data(), end_, test, slot->endWord, endWord, slot->bits.data());
    slot->endWord = endWord;
  }
  return slot->bits.data();
}
