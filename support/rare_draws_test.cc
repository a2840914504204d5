#include "support/rare_draws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// Skips and draws mixed as a scanner would make them, checked against a random
// source that makes every draw: a skip passes only draws that miss the test,
// and stops early only before one that meets it.
void expectSameAsOneByOne(uint32_t seed, DrawTest test, uint32_t window) {
  RareDraws rare(seed, test, window);
  RandomSource random(seed);
  uint32_t mix = seed;  // picks the calls: a stream of its own
  auto pick = [&mix](uint32_t count) {
    mix = mix * 1103515245 + 12345;
    return (mix >> 8) % count;
  };
  // Skips and runs of draws long enough to pass the end of a window.
  const uint32_t across = std::min(window, 70000u);
  for (int round = 0; round < 4000; ++round) {
    // Mostly short skips like a row's, now and then one past whole windows.
    const size_t limit = round % 97 == 0 ? 5 * size_t{across} / 2 : pick(1500);
    const size_t skipped = rare.skipUntil(limit);
    ASSERT_LE(skipped, limit) << "round " << round;
    for (size_t n = 0; n < skipped; ++n) {
      RandomSource ahead = random;
      ASSERT_NE(ahead.draw(test.bound), test.value) << "round " << round << ", draw " << n;
      random.draw(1);
    }
    if (skipped < limit) {
      RandomSource ahead = random;
      ASSERT_EQ(ahead.draw(test.bound), test.value) << "round " << round;
    }
    // The cell's draws; now and then enough of them to pass a whole window.
    const uint32_t draws = round % 211 == 0 ? across + 5 : pick(4);
    for (uint32_t n = 0; n < draws; ++n) {
      const uint16_t bound = static_cast<uint16_t>(1 + pick(65535));
      ASSERT_EQ(rare.draw(bound), random.draw(bound)) << "round " << round << ", draw " << n;
    }
  }
}

TEST(RareDrawsTest, SameAsOneByOne) {
  struct Case {
    uint32_t seed;
    DrawTest test;
  } cases[] = {
      {136533001, {30000, 0}},    // test 12's defects
      {174410968, {3000, 0}},     // test 08's, found by a divisibility test
      {0x80000000u, {34656, 0}},  // one upper half in 32768, from the largest state
      {1, {RareDraws::kMinBound, 999}},  // the most frequent, remainder not 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "seed " << c.seed << ", test " << c.test.bound << "/" << c.test.value);
    // Windows of a few rows, and of the length that pictures use.
    for (uint32_t window : {4099u, RareDraws::kWindow}) {
      SCOPED_TRACE(testing::Message() << "window " << window);
      expectSameAsOneByOne(c.seed, c.test, window);
    }
  }
}

}  // namespace
