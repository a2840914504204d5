#include "fast/draws/draw_lanes.h"

#include <gtest/gtest.h>

#include <vector>

#include "fast/draws/odd_inverse.h"
#include "fast/stream/draw_stream.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

// States that start a stream: the seeds of the tests, the state whose next
// is 0x80000000 (upper half 32768), and 0x80000000 itself.
std::vector<uint32_t> startStates() {
  const uint32_t inverse = static_cast<uint32_t>(inverseOfOdd(RandomSource::kMultiplier));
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
    EXPECT_EQ(stateAfterDraws(12345, steps), random.state()) << steps << " steps";
  }
  // Jumps with every byte of the number of draws set, against the jump
  // worked out by doubling.
  for (uint64_t steps : {uint64_t{0x7FEDCBA9}, uint64_t{0x01010101}, uint64_t{0x7FFFFFFF}}) {
    const DrawJump jump = drawJump(steps);
    EXPECT_EQ(stateAfterDraws(12345, steps),
              ((jump.multiplier * (12345 - 1) + jump.increment) & RandomSource::kStateMask) + 1)
        << steps << " steps";
  }
  // The stream repeats after 2^31 draws, also from the state 0x80000000.
  for (uint32_t state : {12345u, 0x80000000u}) {
    EXPECT_EQ(stateAfterDraws(state, (uint64_t{1} << 31) + 7), stateAfterDraws(state, 7));
    EXPECT_EQ(stateAfterDraws(state, uint64_t{1} << 31), state);
  }
}

TEST(DrawLanesTest, SameAsOneByOne) {
  // Three blocks, so that every lane moves on from the state it was left in.
  constexpr size_t kCount = 3 * DrawLanes::kBlock;
  for (uint32_t start : startStates()) {
    std::vector<uint16_t> expected(kCount);
    uint32_t state = start;
    fillUpperHalvesSerially(state, expected.data(), kCount);
    // The lanes one after the other, and in each width of vectors this
    // processor runs.
    for (const Extensions& level : forcedLevels()) {
      DrawLanes lanes(start, chooseLaneKernels(level));
      std::vector<uint16_t> drawn(kCount);
      for (size_t block = 0; block < kCount; block += DrawLanes::kBlock) {
        lanes.fill(&drawn[block]);
      }
      for (size_t n = 0; n < kCount; ++n) {
        ASSERT_EQ(drawn[n], expected[n])
            << "draw " << n << " from state " << start << ", " << describe(level);
      }
    }
  }
}

TEST(DrawLanesTest, JumpLandsWhereNewLanesStart) {
  struct Case {
    size_t blocksBefore;  // filled before the jump, moving the lanes' differences on
    uint64_t draws;
  };
  const Case cases[] = {
      // Forward, within a block, by whole blocks and far.
      {0, 1},
      {0, 12345},
      {1, DrawLanes::kBlock},
      {2, (uint64_t{1} << 30) + 77},
      // Back: the stream repeats after 2^31 draws, and jumps are taken modulo 2^64.
      {1, (uint64_t{1} << 31) - DrawLanes::kBlock - 5},
      {2, ~uint64_t{0} - 2},
      // A whole period: the lanes stay where they are.
      {1, uint64_t{1} << 31},
  };
  constexpr uint32_t kStart = 174410968;
  std::vector<uint16_t> jumped(DrawLanes::kBlock), expected(DrawLanes::kBlock);
  for (const Case& c : cases) {
    DrawLanes fresh(stateAfterDraws(kStart, c.blocksBefore * DrawLanes::kBlock + c.draws),
                    chooseLaneKernels(Extensions{}));
    fresh.fill(expected.data());
    for (const Extensions& level : forcedLevels()) {
      DrawLanes lanes(kStart, chooseLaneKernels(level));
      for (size_t b = 0; b < c.blocksBefore; ++b) lanes.fill(jumped.data());
      lanes.jump(c.draws);
      lanes.fill(jumped.data());
      for (size_t n = 0; n < DrawLanes::kBlock; ++n) {
        ASSERT_EQ(jumped[n], expected[n])
            << "draw " << n << " after " << c.blocksBefore << " blocks and a jump of " << c.draws
            << ", " << describe(level);
      }
    }
  }
}

}  // namespace

}  // namespace testgen
