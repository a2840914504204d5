#include "support/draw_lanes.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/draw_stream.h"

namespace {

// States that start a stream: the seeds of the tests, the state whose next
// is 0x80000000 (upper half 32768), and 0x80000000 itself.
std::vector<uint32_t> startStates() {
  uint32_t inverse = RandomSource::kMultiplier;  // 1/a modulo 2^32, by Newton's iteration
  for (int n = 0; n < 5; ++n) inverse *= 2 - RandomSource::kMultiplier * inverse;
  return {36796489, 136533001,   174410968,
          2110872,  106181410,   0,
          1,        0x80000000u, (inverse * RandomSource::kStateMask) & RandomSource::kStateMask};
}

TEST(DrawJumpTest, MatchesSteppingOneByOne) {
  for (uint64_t steps : {0, 1, 2, 63, 64, 8192, 1000003}) {
    RandomSource random(12345);
    for (uint64_t n = 0; n < steps; ++n) random.draw(1);
    const DrawJump jump = drawJump(steps);
    const uint32_t y = 12345 - 1;
    EXPECT_EQ(((jump.multiplier * y + jump.increment) & RandomSource::kStateMask) + 1,
              random.state())
        << steps << " steps";
  }
}

TEST(DrawLanesTest, SameAsOneByOne) {
  // Three blocks, so that every lane moves on from the state it was left in.
  constexpr size_t kCount = 3 * DrawLanes::kBlock;
  for (uint32_t start : startStates()) {
    // Vector lanes, and the same lanes one after the other.
    DrawLanes vector(start);
    DrawLanes serial(start);
    std::vector<uint16_t> fast(kCount), portable(kCount), expected(kCount);
    for (size_t block = 0; block < kCount; block += DrawLanes::kBlock) {
      vector.fill(&fast[block]);
      serial.fillSerially(&portable[block]);
    }
    uint32_t state = start;
    fillUpperHalvesSerially(state, expected.data(), kCount);
    for (size_t n = 0; n < kCount; ++n) {
      ASSERT_EQ(fast[n], expected[n]) << "draw " << n << " from state " << start;
      ASSERT_EQ(portable[n], expected[n]) << "draw " << n << " from state " << start;
    }
  }
}

TEST(DrawLanesTest, FindsTheDrawsThatMeetATest) {
  constexpr size_t kWords = DrawLanes::kBlock / 64;
  // Met by 0 and 32768 (compared), by one upper half in 32768 (compared), by
  // multiples (a divisibility test), by other remainders (a division).
  const DrawTest tests[] = {{32768, 0}, {60000, 0}, {3000, 0}, {10, 5}, {2, 1}};
  for (uint32_t start : startStates()) {
    for (DrawTest test : tests) {
      DrawLanes vector(start);
      DrawLanes serial(start);
      uint32_t state = start;
      std::vector<uint16_t> upper(DrawLanes::kBlock);
      // Two blocks, the second found from the lanes the first left.
      for (int block = 0; block < 2; ++block) {
        std::vector<uint64_t> fast(kWords, ~uint64_t{0}), portable(kWords, ~uint64_t{0});
        vector.findHits(test, fast.data());
        serial.findHitsSerially(test, portable.data());
        fillUpperHalvesSerially(state, upper.data(), upper.size());
        for (size_t p = 0; p < DrawLanes::kBlock; ++p) {
          const uint64_t expected = test.metBy(upper[p]);
          ASSERT_EQ((fast[p / 64] >> (p % 64)) & 1, expected)
              << test.bound << "/" << test.value << ", draw " << p << " of block " << block
              << " from state " << start;
          ASSERT_EQ((portable[p / 64] >> (p % 64)) & 1, expected)
              << test.bound << "/" << test.value << ", draw " << p << " of block " << block
              << " from state " << start;
        }
      }
    }
  }
}

}  // namespace
