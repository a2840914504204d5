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
    for (const Extensions& level : forcedLevels()) runs.emplace_back(seed, level);
  }
  return runs;
}

TEST(DrawStreamTest, SameDrawsAsRandomSource) {
  // Mixes draws with reserved stretches that are looked at and then made,
  // across many block ends.
  // Cells of two draws, in the phase of the first draw asked about.
  const StridedTest test{2, {{{10, 5}, {4, 0}}}};
  const StridedTest kEveryDraw{1, {{{10, 5}}}};
  for (const Extensions& level : forcedLevels()) {
    SCOPED_TRACE(describe(level));
    DrawStream stream(136533001, chooseKernels(level));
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
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << describe(level));
    DrawStream stream(seed, chooseKernels(level));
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
    for (const Extensions& level : forcedLevels()) {
      SCOPED_TRACE(describe(level));
      DrawStream stream(kSeed, chooseKernels(level));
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

}  // namespace

}  // namespace testgen
