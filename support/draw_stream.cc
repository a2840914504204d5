#include "support/draw_stream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "support/vector_draw_test.h"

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
  visitVectorTest(test, [&]<int kHits>(const VectorTest& vector) {
    findHitsAvx2<kHits>(upper, firstWord, endWord, vector, test, bits);
  });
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
