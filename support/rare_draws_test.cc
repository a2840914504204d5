#include "support/rare_draws.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Skips and draws mixed as a scanner would make them, checked against a random
// source that makes every draw: a skip passes only draws that miss the test,
// and stops early only before one that meets it.
void expectSameAsOneByOne(uint32_t seed, DrawTest test) {
  RareDraws rare(seed, test);
  RandomSource random(seed);
  uint32_t mix = seed;  // picks the calls: a stream of its own
  auto pick = [&mix](uint32_t count) {
    mix = mix * 1103515245 + 12345;
    return (mix >> 8) % count;
  };
  for (int round = 0; round < 4000; ++round) {
    // Mostly short skips like a row's, now and then one past whole blocks.
    const size_t limit = round % 97 == 0 ? 3 * DrawLanes::kBlock / 2 : pick(1500);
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
    // The cell's draws; now and then enough of them to pass a whole block.
    const uint32_t draws = round % 211 == 0 ? DrawLanes::kBlock + 5 : pick(4);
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
      {1, {10, 5}},               // frequent, found by a division
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "seed " << c.seed << ", test " << c.test.bound << "/" << c.test.value);
    expectSameAsOneByOne(c.seed, c.test);
  }
}

}  // namespace
