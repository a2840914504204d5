#include "fast/draws/hit_bitmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fast/draws/draw_lanes.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

// The upper halves of 1064 draws, with the largest, 32768, and 0 among them.
std::vector<uint16_t> drawsWithEdges() {
  std::vector<uint16_t> upper(1000 + 64);
  uint32_t state = 2110872;
  fillUpperHalvesSerially(state, upper.data(), upper.size());
  upper[3] = 32768;
  upper[4] = 0;
  return upper;
}

TEST(FindHitsTest, SameAsOneByOne) {
  const std::vector<uint16_t> upper = drawsWithEdges();
  for (DrawTest test : {DrawTest{30000, 0}, DrawTest{3000, 0}, DrawTest{10, 5}, DrawTest{60000, 0},
                        DrawTest{2, 1}, DrawTest{4056, 0}}) {
    for (size_t count : {size_t{0}, size_t{5}, size_t{64}, size_t{999}}) {
      // All words, and the words from the third on; no hit past `count`.
      for (size_t firstWord : {size_t{0}, size_t{2}}) {
        std::vector<uint64_t> serial(upper.size() / 64, 7);
        findHitsSerially(upper.data(), count, {1, {test}}, 0, firstWord, serial.size(),
                         serial.data());
        for (const Extensions& level : forcedLevels()) {
          std::vector<uint64_t> fast(upper.size() / 64, 7);
          chooseHitBitmapKernels(level).findHits(upper.data(), count,
                                                 prepare(StridedTest{1, {test}}), 0, firstWord,
                                                 fast.size(), fast.data());
          EXPECT_EQ(fast, serial) << test.bound << "/" << test.value << ", " << count << " draws, "
                                  << describe(level);
        }
        for (size_t p = std::max(count, 64 * firstWord); p < 64 * serial.size(); ++p) {
          ASSERT_EQ((serial[p / 64] >> (p % 64)) & 1, 0u)
              << test.bound << ", " << count << " draws";
        }
      }
    }
  }
}

TEST(FindParityHitsTest, TheHitsOfEachParity) {
  const std::vector<uint16_t> upper = drawsWithEdges();
  for (DrawTest test : {DrawTest{30000, 0}, DrawTest{10, 5}, DrawTest{2, 1}, DrawTest{4056, 0}}) {
    const VectorTest vector = vectorTestOf(test);
    // No hit past `count`, which ends on either parity.
    for (size_t count : {size_t{0}, size_t{5}, size_t{64}, size_t{998}, size_t{999}}) {
      std::vector<uint64_t> all(upper.size() / 64);
      findHitsSerially(upper.data(), count, {1, {test}}, 0, 0, all.size(), all.data());
      std::vector<uint32_t> even(all.size()), odd(all.size());
      splitByParitySerially(all.data(), 0, all.size(), even.data(), odd.data());
      for (size_t parity : {0, 1}) {
        for (const Extensions& level : forcedLevels()) {
          // The words from the third on.
          std::vector<uint32_t> found(all.size(), 7);
          // Where no form finds them directly, the portable one.
          const auto findParityHits = chooseHitBitmapKernels(level).findParityHits;
          (findParityHits ? findParityHits : findParityHitsSerially)(
              upper.data(), count, test, vector, parity, 2, found.size(), found.data());
          for (size_t w = 2; w < found.size(); ++w) {
            ASSERT_EQ(found[w], parity == 0 ? even[w] : odd[w])
                << test.bound << "/" << test.value << ", " << count << " draws, parity " << parity
                << ", word " << w << ", " << describe(level);
          }
          EXPECT_EQ(found[0], 7u);
        }
      }
    }
  }
}

TEST(SplitByParityTest, BothFormsTakeTheBitsOfEachParity) {
  // Seven words: four at a time, then the rest one by one.
  const std::vector<uint64_t> bits = {0x5555555555555555, 0xAAAAAAAAAAAAAAAA, 1,
                                      uint64_t{1} << 63,  0x8000000000000001, 0x0123456789ABCDEF,
                                      ~uint64_t{0}};
  for (const Extensions& level : forcedLevels()) {
    std::vector<uint32_t> even(bits.size()), odd(bits.size());
    chooseHitBitmapKernels(level).splitByParity(bits.data(), 0, bits.size(), even.data(),
                                                odd.data());
    for (size_t w = 0; w < bits.size(); ++w) {
      for (size_t k = 0; k < 32; ++k) {
        ASSERT_EQ((even[w] >> k) & 1, (bits[w] >> (2 * k)) & 1)
            << "word " << w << ", bit " << k << ", " << describe(level);
        ASSERT_EQ((odd[w] >> k) & 1, (bits[w] >> (2 * k + 1)) & 1)
            << "word " << w << ", bit " << k << ", " << describe(level);
      }
    }
  }
}

TEST(FindHitsTest, ExactForEveryUpperHalf) {
  // Every upper half 0 .. 32768 once, and padding past them that holds no hit.
  std::vector<uint16_t> upper(32769 + 127);
  for (size_t h = 0; h < upper.size(); ++h) {
    upper[h] = static_cast<uint16_t>(std::min<size_t>(h, 32768));
  }
  const size_t words = upper.size() / 64;
  struct Case {
    DrawTest test;
  } cases[] = {
      // Compared with the few upper halves that meet them.
      {{30000, 0}},
      {{60000, 0}},
      {{34656, 0}},
      {{32768, 0}},
      {{60000, 32768}},
      // Multiples of an odd bound, of an even one, of a power of two.
      {{4665, 0}},
      {{3, 0}},
      {{3000, 0}},
      {{10000, 0}},
      {{4056, 0}},
      {{4096, 0}},
      {{2, 0}},
      // Remainders other than 0; for 4660 - 4659 some h below the value
      // wrap round to a multiple of the bound.
      {{10, 5}},
      {{2, 1}},
      {{4660, 4659}},
      {{10000, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> serial(words);
    findHitsSerially(upper.data(), 32769, {1, {c.test}}, 0, 0, words, serial.data());
    for (const Extensions& level : forcedLevels()) {
      std::vector<uint64_t> fast(words);
      chooseHitBitmapKernels(level).findHits(upper.data(), 32769, prepare(StridedTest{1, {c.test}}),
                                             0, 0, words, fast.data());
      for (size_t p = 0; p < 64 * words; ++p) {
        ASSERT_EQ((fast[p / 64] >> (p % 64)) & 1, (serial[p / 64] >> (p % 64)) & 1)
            << c.test.bound << "/" << c.test.value << " at upper half " << p << ", "
            << describe(level);
      }
    }
  }
}

TEST(FindHitsTest, ByOffsetInCells) {
  // Every upper half at every offset of a cell: the upper halves 0 .. 32768,
  // then again from 1 on, from 2 on.
  std::vector<uint16_t> upper(3 * 32769 + 128, 32768);
  for (size_t n = 0; n < 3 * 32769; ++n) upper[n] = static_cast<uint16_t>(n % 32769);
  const size_t count = 3 * 32769;
  const size_t words = upper.size() / 64;
  const StridedTest cases[] = {
      // Test 11's cells, plain and in a paste run.
      {2, {{{4665, 0}, {10000, 0}}}},
      {3, {{{4665, 0}, {456, 0}, {10000, 0}}}},
      // Test 06's, with a digit draw that nothing tests.
      {3, {{{4665, 0}, {4056, 0}, {}}}},
      // Test 13's: a defect test and a trigger met by a remainder of 5.
      {2, {{{30000, 0}, {10, 5}}}},
      {2, {{{}, {10, 5}}}},
  };
  for (const StridedTest& test : cases) {
    for (size_t phase = 0; phase < static_cast<size_t>(test.stride); ++phase) {
      for (size_t firstWord : {size_t{0}, size_t{3}}) {
        std::vector<uint64_t> serial(words);
        findHitsSerially(upper.data(), count, test, phase, firstWord, words, serial.data());
        for (const Extensions& level : forcedLevels()) {
          std::vector<uint64_t> fast(words);
          chooseHitBitmapKernels(level).findHits(upper.data(), count, prepare(test), phase,
                                                 firstWord, words, fast.data());
          for (size_t p = 64 * firstWord; p < 64 * words; ++p) {
            ASSERT_EQ((fast[p / 64] >> (p % 64)) & 1, (serial[p / 64] >> (p % 64)) & 1)
                << "stride " << test.stride << " phase " << phase << " from word " << firstWord
                << " at draw " << p << ", " << describe(level);
          }
        }
      }
    }
  }
}

}  // namespace

}  // namespace testgen
