#include "fast/hits/rare_hits.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/random_source.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

TEST(RareHitsTest, SameAsMakingEveryDraw) {
  // Searches from ever later positions, in strides of one to three, with
  // windows so short that searches start new ones and reach past their end.
  // A few in a row keep the stride, and every other one moves on by whole
  // strides: it looks again at the grid of the search before.
  // Tests whose hits are found by window, and the least rare ones, found
  // by making the draws of each search; tests whose hits count only after
  // a draw that meets another test.
  constexpr uint32_t kDraws = 2000000;
  constexpr uint32_t kSeed = 174410968;
  struct Case {
    DrawTest test;
    LeadingDraw leading;
  };
  const Case cases[] = {
      {{RareHits::kMinWindowBound, 0}, {}},
      {{4665, 17}, {}},
      {{RareHits::kMinBound, 0}, {}},
      {{456, 3}, {}},
      // The trigger of a long cell, one or two draws before.
      {{4660, 0}, {{10, 5}, 1}},
      {{RareHits::kMinWindowBound, 7}, {{3, 1}, 2}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> upper(kDraws);
    RandomSource random(kSeed);
    for (uint16_t& draw : upper) draw = random.draw(65535);
    std::vector<bool> met(kDraws), metAlone(kDraws);
    for (uint32_t p = 0; p < kDraws; ++p) {
      metAlone[p] = c.test.metBy(upper[p]);
      met[p] = c.test.metBy(upper[p]) &&
               (!c.leading.test.tests() ||
                (p >= c.leading.distance && c.leading.test.metBy(upper[p - c.leading.distance])));
    }
    const DrawTest test = c.test;
    // Memory for the hits of every window, for those of the shortest only,
    // and none: the windows are shorter then, or the draws are made.
    enum class Memory { kWhole, kShortest, kNone };
    for (uint32_t window : {9973u, RareHits::kWindow}) {
      for (Memory memory : {Memory::kWhole, Memory::kShortest, Memory::kNone}) {
        for (const Extensions& level : forcedLevels()) {
          SCOPED_TRACE(testing::Message()
                       << "test " << test.bound << ", " << test.value << " led by "
                       << c.leading.test.bound << ", " << c.leading.test.value << " at "
                       << c.leading.distance << ", window " << window << ", memory "
                       << static_cast<int>(memory) << ", " << describe(level));
          std::vector<uint32_t> room(memory == Memory::kNone ? 0
                                     : memory == Memory::kShortest
                                         ? RareHits::memoryFor(test, RareHits::kMinWindow)
                                         : RareHits::memoryFor(test, window));
          RareHits hits(kSeed, test, RareHits::kernelsFor(level), window, room, c.leading);
          // Hits found by making the draws are every hit of the test: a
          // caller that looks at the draws of each cannot tell them apart.
          const std::vector<bool>& hitsAsked =
              memory == Memory::kNone && test.bound >= RareHits::kMinWindowBound ? metAlone : met;
          uint64_t from = 0;
          for (int round = 0; from + 4000 < kDraws; ++round) {
            const uint32_t stride = 1 + static_cast<uint32_t>(round / 4) % 3;
            const uint32_t offset = static_cast<uint32_t>(round / 12) % stride;
            const uint64_t end = from + static_cast<uint64_t>(round) * 104729 % 4000;
            uint64_t expected = from + offset;
            while (expected < end && !hitsAsked[expected]) expected += stride;
            ASSERT_EQ(hits.next(from, end, stride, offset), std::min(expected, end))
                << "round " << round << ", from " << from;
            // Now and then a jump past whole buckets of hits, as between paste runs.
            const uint64_t step = static_cast<uint64_t>(round) * 7 % 500;
            from += round % 50 == 49 ? 150000 : round % 2 == 0 ? step * stride : step;
          }
        }
      }
    }
  }
}

TEST(RareHitsTest, MemoryForTheUpperHalvesThatMeetTheTest) {
  struct Case {
    DrawTest test;
    uint32_t window;
    size_t memory;
  } cases[] = {
      // 0, 3000, .. 30000: eleven upper halves, each of 2^16 of the 2^31
      // states: 45056 hits to expect, 4 standard deviations and a vector
      // more, as found and in buckets, and 2049 buckets of 2^16 draws.
      {{3000, 0}, uint32_t{1} << 27, 2 * (45056 + 4 * 212 + 16) + 2049},
      {{30000, 0}, uint32_t{1} << 28, 2 * (16384 + 4 * 128 + 16) + 4097},
      {{60000, 32768}, uint32_t{1} << 28, 2 * (8192 + 4 * 90 + 16) + 4097},
      // No upper half is that large: no hit, but the buckets.
      {{60000, 40000}, uint32_t{1} << 28, 2 * 16 + 4097},
      // Hits found by making the draws.
      {{456, 0}, uint32_t{1} << 28, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RareHits::memoryFor(c.test, c.window), c.memory)
        << c.test.bound << ", " << c.test.value;
  }
}

}  // namespace

}  // namespace testgen
