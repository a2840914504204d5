#include "support/draw_stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// States that start a stream: the seeds of the tests, the state whose next
// is 0x80000000 (upper half 32768), and 0x80000000 itself.
std::vector<uint32_t> startStates() {
  uint32_t inverse = RandomSource::kMultiplier;  // 1/a modulo 2^32, by Newton's iteration
  for (int n = 0; n < 5; ++n) inverse *= 2 - RandomSource::kMultiplier * inverse;
  return {36796489, 136533001, 174410968, 2110872, 106181410, 0, 1, 0x80000000u,
          (inverse * RandomSource::kStateMask) & RandomSource::kStateMask};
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

TEST(FillUpperHalvesTest, SameAsOneByOne) {
  constexpr size_t kCount = 4 * kDrawGroup;
  for (uint32_t start : startStates()) {
    uint32_t vector = start;
    uint32_t serial = start;
    std::vector<uint16_t> fast(kCount), expected(kCount);
    fillUpperHalves(vector, fast.data(), kCount);
    RandomSource random(serial);
    for (size_t n = 0; n < kCount; ++n) {
      random.draw(1);
      expected[n] = static_cast<uint16_t>(random.state() >> 16);
    }
    EXPECT_EQ(fast, expected) << "from state " << start;
    EXPECT_EQ(vector, random.state()) << "from state " << start;
    fillUpperHalvesSerially(serial, expected.data(), kCount);
    EXPECT_EQ(fast, expected) << "from state " << start;
  }
}

TEST(DrawStreamTest, SameDrawsAsRandomSource) {
  // Mixes draws, peeks and skips across many block ends.
  DrawStream stream(136533001);
  RandomSource random(136533001);
  for (int round = 0; round < 5000; ++round) {
    const size_t count = static_cast<size_t>(round * 37 % DrawStream::kMaxPeek);
    const uint16_t* upper = stream.peek(count);
    // A bound above 32768 yields the upper half itself.
    for (size_t n = 0; n < count; ++n) ASSERT_EQ(upper[n], random.draw(65535)) << "round " << round;
    stream.skip(count);
    for (uint16_t bound : {1, 2, 10, 30000, 60000}) {
      ASSERT_EQ(stream.draw(bound), random.draw(bound)) << "round " << round;
    }
  }
}

}  // namespace
