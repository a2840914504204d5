#include "fast/stream/draw_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "testing/extension_levels.h"

namespace testgen {

namespace {

// Each seed at every level of extensions this machine runs.
std::vector<std::pair<uint32_t, Extensions>> seedsAtEveryLevel(
    std::initializer_list<uint32_t> seeds) {
  std::vector<std::pair<uint32_t, Extensions>> runs;
  for (uint32_t seed : seeds) {
    for (const Extensions& level : testedLevels()) runs.emplace_back(seed, level);
  }
  return runs;
}

TEST(DivisorTest, ExactForEveryUpperHalf) {
  for (uint32_t bound = 2; bound <= 65535; bound = bound * 5 / 4 + 1) {
    const Divisor divisor = Divisor::of(static_cast<uint16_t>(bound));
    for (uint32_t h = 0; h <= 32768; ++h) {
      ASSERT_EQ(divisor.remainder(static_cast<uint16_t>(h)), h % bound) << "bound " << bound;
    }
  }
}

TEST(DrawStreamTest, SameDrawsAsRandomSource) {
  // Mixes draws with reserved stretches that are looked at and then made,
  // across many block ends.
  // Cells of two draws, in the phase of the first draw asked about.
  const StridedTest test{2, {{{10, 5}, {4, 0}}}};
  const StridedTest kEveryDraw{1, {{{10, 5}}}};
  for (const Extensions& level : testedLevels()) {
    SCOPED_TRACE(describe(level.vectors));
    DrawStream stream(136533001, level);
    RandomSource random(136533001);
    for (int round = 0; round < 3000; ++round) {
      const size_t count = static_cast<size_t>(round) * 37 % DrawStream::kMaxReserve;
      const size_t first = stream.reserve(count);
      // Asked for in two parts, the second overlapping the first.
      stream.hits(test, first, first, first + count / 2);
      const uint64_t* hits = stream.hits(test, first, first + count / 3, first + count);
      // And a test of every draw, split by parity, also asked for in two parts,
      // now and then one parity alone, before or after both.
      const size_t parity = static_cast<size_t>(round / 3) % 2;
      if (round % 3 == 1) stream.parityHits(kEveryDraw, parity, first, first + count / 2);
      stream.splitHits(kEveryDraw, first, first + count / 4);
      if (round % 3 == 2) {
        const uint32_t* marks = stream.parityHits(kEveryDraw, parity, first, first + count);
        for (size_t p = first + (first + parity) % 2; p < first + count; p += 2) {
          ASSERT_EQ((marks[p / 64] >> (p % 64 / 2)) & 1,
                    kEveryDraw.byOffset[0].metBy(stream.upper()[p]))
              << "round " << round << ", position " << p;
        }
      }
      const DrawStream::SplitHits split = stream.splitHits(kEveryDraw, first, first + count);
      for (size_t p = first; p < first + count; ++p) {
        // A bound above 32768 yields the upper half itself.
        const uint16_t upper = random.draw(65535);
        ASSERT_EQ(stream.upper()[p], upper) << "round " << round;
        ASSERT_EQ((hits[p / 64] >> (p % 64)) & 1, test.at(p, first).metBy(upper))
            << "round " << round;
        const size_t k = p / 2;
        ASSERT_EQ((split.byParity[p % 2][k / 32] >> (k % 32)) & 1,
                  kEveryDraw.byOffset[0].metBy(upper))
            << "round " << round << ", position " << p;
      }
      stream.advanceTo(first + count);
      for (uint16_t bound : {1, 2, 10, 30000, 60000}) {
        ASSERT_EQ(stream.draw(bound), random.draw(bound)) << "round " << round;
      }
    }
  }
}

TEST(DrawStreamTest, SkipsQuietCellsAsOneByOne) {
  // Cells passed without computing their draws, in strides of one to three,
  // some with a drawn digit, mixed with draws made one by one and with
  // stretches computed ahead, as a scanner makes them; checked against a
  // source that makes every draw.
  struct Pattern {
    StridedTest marks;
    int digit;
  } patterns[] = {
      {{1, {{{30000, 0}}}}, -1},                        // one draw a cell
      {{2, {{{4665, 0}, {10000, 0}}}}, -1},             // two tests
      {{3, {{{RareHits::kMinBound, 7}, {}, {}}}}, -1},  // the most frequent rare test
      {{3, {{{4665, 0}, {456, 0}, {10000, 0}}}}, -1},
      {{2, {{{4665, 0}, {}}}}, 1},  // digits drawn after the test
      {{3, {{{4665, 0}, {4056, 0}, {}}}}, 2},
      {{3, {{{}, {34656, 0}, {}}}}, 0},  // before it
  };
  constexpr int kPatterns = sizeof patterns / sizeof patterns[0];
  for (const auto& [seed, level] : seedsAtEveryLevel({2110872u, 36796489u, 0x80000000u})) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << describe(level.vectors));
    DrawStream stream(seed, level);
    RandomSource random(seed);
    for (int round = 0; round < 20000; ++round) {
      const Pattern& pattern = patterns[round % kPatterns];
      const StridedTest& marks = pattern.marks;
      const size_t cells = static_cast<size_t>(round) * 7919 % 1000;
      char row[1000];
      const size_t passed = stream.skipQuietCells(marks, cells, pattern.digit, row);
      ASSERT_LE(passed, cells) << "round " << round;
      // The cells passed are quiet; the one after them, if any, is not.
      for (size_t n = 0; n <= passed && n < cells; ++n) {
        bool hit = false;
        for (int offset = 0; offset < marks.stride; ++offset) {
          const DrawTest test = marks.byOffset[offset];
          const uint16_t upper = random.draw(65535);
          hit |= test.tests() && test.metBy(upper);
          if (offset == pattern.digit && n < passed) {
            ASSERT_EQ(row[n], '0' + upper % 2) << "round " << round << ", cell " << n;
          }
        }
        ASSERT_EQ(hit, n == passed) << "round " << round << ", cell " << n;
      }
      // The event's draws were made above; the stream makes them too.
      if (passed < cells) {
        for (int offset = 0; offset < marks.stride; ++offset) stream.draw(1);
      }
      for (uint16_t bound : {2, 50, 30000}) {
        ASSERT_EQ(stream.draw(bound), random.draw(bound)) << "round " << round;
      }
      if (round % 50 == 0) {
        // A stretch of draws computed ahead, as for cells of frequent tests.
        const size_t first = stream.reserve(100);
        for (size_t p = first; p < first + 100; ++p) {
          ASSERT_EQ(stream.upper()[p], random.draw(65535)) << "round " << round;
        }
        stream.advanceTo(first + 100);
      }
    }
  }
}

TEST(DrawStreamTest, SkipsRowsOfOnePatternAsOneByOne) {
  // Rows of cells of one pattern, one call for the rest of a row, as a
  // scanner makes them: most calls pass cells up to the event that an
  // earlier search found ahead, or look again where one found none.
  const StridedTest patterns[] = {
      {1, {{{3000, 0}}}},
      {2, {{{4665, 0}, {10000, 0}}}},
      {3, {{{}, {}, {40000, 5}}}},
      {1, {{{65535, 65534}}}},  // met by no draw: every search ends without a hit
  };
  for (const StridedTest& marks : patterns) {
    SCOPED_TRACE(testing::Message() << "stride " << marks.stride << ", bound "
                                    << marks.byOffset[static_cast<size_t>(marks.stride) - 1].bound);
    constexpr uint32_t kSeed = 174410968;
    for (const Extensions& level : testedLevels()) {
      SCOPED_TRACE(describe(level.vectors));
      DrawStream stream(kSeed, level);
      RandomSource random(kSeed);
      constexpr size_t kColumns = 1000;
      for (int row = 0; row < 300; ++row) {
        for (size_t column = 0; column < kColumns;) {
          const size_t passed = stream.skipQuietCells(marks, kColumns - column);
          for (size_t n = 0; n <= passed && column + n < kColumns; ++n) {
            bool hit = false;
            for (const DrawTest& test : std::span(marks.byOffset).first(marks.stride)) {
              const uint16_t upper = random.draw(65535);
              hit |= test.tests() && test.metBy(upper);
            }
            ASSERT_EQ(hit, n == passed) << "row " << row << ", column " << column + n;
          }
          column += passed;
          if (column < kColumns) {
            for (int offset = 0; offset < marks.stride; ++offset) stream.draw(1);
            ++column;
          }
        }
      }
      ASSERT_EQ(stream.draw(30000), random.draw(30000));
    }
  }
}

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
        for (VectorWidth width : testedWidths()) {
          std::vector<uint64_t> fast(upper.size() / 64, 7);
          findHits(upper.data(), count, StridedTest{1, {test}}, 0, firstWord, fast.size(),
                   fast.data(), width);
          EXPECT_EQ(fast, serial) << test.bound << "/" << test.value << ", " << count << " draws, "
                                  << describe(width);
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
        for (VectorWidth width : testedWidths()) {
          // The words from the third on.
          std::vector<uint32_t> found(all.size(), 7);
          findParityHits(upper.data(), count, test, vector, parity, 2, found.size(), found.data(),
                         width);
          for (size_t w = 2; w < found.size(); ++w) {
            ASSERT_EQ(found[w], parity == 0 ? even[w] : odd[w])
                << test.bound << "/" << test.value << ", " << count << " draws, parity " << parity
                << ", word " << w << ", " << describe(width);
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
  for (const Extensions& level : testedLevels()) {
    std::vector<uint32_t> even(bits.size()), odd(bits.size());
    splitByParity(bits.data(), 0, bits.size(), even.data(), odd.data(), level);
    for (size_t w = 0; w < bits.size(); ++w) {
      for (size_t k = 0; k < 32; ++k) {
        ASSERT_EQ((even[w] >> k) & 1, (bits[w] >> (2 * k)) & 1)
            << "word " << w << ", bit " << k << ", " << describe(level.vectors);
        ASSERT_EQ((odd[w] >> k) & 1, (bits[w] >> (2 * k + 1)) & 1)
            << "word " << w << ", bit " << k << ", " << describe(level.vectors);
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
    for (VectorWidth width : testedWidths()) {
      std::vector<uint64_t> fast(words);
      findHits(upper.data(), 32769, StridedTest{1, {c.test}}, 0, 0, words, fast.data(), width);
      for (size_t p = 0; p < 64 * words; ++p) {
        ASSERT_EQ((fast[p / 64] >> (p % 64)) & 1, (serial[p / 64] >> (p % 64)) & 1)
            << c.test.bound << "/" << c.test.value << " at upper half " << p << ", "
            << describe(width);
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
        for (VectorWidth width : testedWidths()) {
          std::vector<uint64_t> fast(words);
          findHits(upper.data(), count, test, phase, firstWord, words, fast.data(), width);
          for (size_t p = 64 * firstWord; p < 64 * words; ++p) {
            ASSERT_EQ((fast[p / 64] >> (p % 64)) & 1, (serial[p / 64] >> (p % 64)) & 1)
                << "stride " << test.stride << " phase " << phase << " from word " << firstWord
                << " at draw " << p << ", " << describe(width);
          }
        }
      }
    }
  }
}

}  // namespace

}  // namespace testgen
