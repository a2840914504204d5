#include "support/rare_hits.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/random_source.h"

namespace {

TEST(RareHitsTest, SameAsMakingEveryDraw) {
  // Searches from ever later positions, in strides of one to three, with
  // windows so short that searches start new ones and reach past their end.
  // A few in a row keep the stride, and every other one moves on by whole
  // strides: it looks again at the grid of the search before.
  // Tests whose hits are found by window, and the least rare ones, found
  // by making the draws of each search.
  constexpr uint32_t kDraws = 2000000;
  constexpr uint32_t kSeed = 174410968;
  for (const DrawTest test : {DrawTest{RareHits::kMinWindowBound, 0}, DrawTest{4665, 17},
                              DrawTest{RareHits::kMinBound, 0}, DrawTest{456, 3}}) {
    std::vector<bool> met(kDraws);
    RandomSource random(kSeed);
    for (uint32_t p = 0; p < kDraws; ++p) {
      met[p] = test.metBy(static_cast<uint16_t>(random.draw(65535)));
    }
    for (uint32_t window : {9973u, RareHits::kWindow}) {
      SCOPED_TRACE(testing::Message()
                   << "test " << test.bound << ", " << test.value << ", window " << window);
      RareHits hits(kSeed, test, window);
      uint64_t from = 0;
      for (int round = 0; from + 4000 < kDraws; ++round) {
        const uint32_t stride = 1 + static_cast<uint32_t>(round / 4) % 3;
        const uint32_t offset = static_cast<uint32_t>(round / 12) % stride;
        const uint64_t end = from + static_cast<uint64_t>(round) * 104729 % 4000;
        uint64_t expected = from + offset;
        while (expected < end && !met[expected]) expected += stride;
        ASSERT_EQ(hits.next(from, end, stride, offset), std::min(expected, end))
            << "round " << round << ", from " << from;
        // Now and then a jump past whole buckets of hits, as between paste runs.
        const uint64_t step = static_cast<uint64_t>(round) * 7 % 500;
        from += round % 50 == 49 ? 150000 : round % 2 == 0 ? step * stride : step;
      }
    }
  }
}

}  // namespace
