#include "fast/hits/hit_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/random_source.h"
#include "cpu/extensions.h"
#include "fast/draws/draw_lanes.h"
#include "fast/draws/odd_inverse.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

// The offsets from `from` of the draws among from .. from + count - 1 that
// meet `test`, found by making every draw.
std::vector<uint32_t> hitsOneByOne(uint32_t state, DrawTest test, uint64_t from, uint32_t count) {
  const DrawJump jump = drawJump(from);
  RandomSource random(
      ((jump.multiplier * (state - 1) + jump.increment) & RandomSource::kStateMask) + 1);
  std::vector<uint32_t> hits;
  for (uint32_t n = 0; n < count; ++n) {
    if (test.metBy(static_cast<uint16_t>((random.draw(1), random.state()) >> 16))) {
      hits.push_back(n);
    }
  }
  return hits;
}

// The state after which the generator's y is `y`: y = a (state - 1) + a =
// a state, so that state = y / a.
uint32_t stateBefore(uint32_t y) {
  const uint32_t inverse = static_cast<uint32_t>(inverseOfOdd(RandomSource::kMultiplier));
  return (inverse * y) & RandomSource::kStateMask;
}

// The state whose next is 0x80000000, the one state with upper half 32768.
uint32_t stateBeforeTheLargest() { return stateBefore(RandomSource::kStateMask); }

// The hits, each bucket checked to hold its own offsets and then sorted.
std::vector<uint32_t> inOrder(const HitPositions::Hits& hits) {
  std::vector<uint32_t> sorted;
  uint32_t bucketStart = 0;
  for (size_t b = 0; b < hits.bucketEnds.size(); ++b) {
    const uint32_t bucketEnd = hits.bucketEnds[b];
    std::vector<uint32_t> bucket(hits.offsets.begin() + bucketStart,
                                 hits.offsets.begin() + bucketEnd);
    for (uint32_t offset : bucket) EXPECT_EQ(offset >> HitPositions::kBucketBits, b);
    std::sort(bucket.begin(), bucket.end());
    sorted.insert(sorted.end(), bucket.begin(), bucket.end());
    bucketStart = bucketEnd;
  }
  EXPECT_EQ(bucketStart, hits.offsets.size());
  return sorted;
}

TEST(HitPositionsTest, SameAsMakingEveryDraw) {
  struct Case {
    const char* name;
    uint32_t state;
    DrawTest test;
    uint64_t from;
    uint32_t count;
  } cases[] = {
      // The defects of the periodic tests, from the start of the picture.
      {"test 12", 136533001, {30000, 0}, 0, 3000000},
      {"test 08", 174410968, {3000, 0}, 0, 2000000},
      {"one upper half", 106181410, {34656, 0}, 0, 3000000},
      {"remainder not 0", 2110872, {1000, 999}, 0, 1000000},
      // Windows further on, past the period and across its end.
      {"far window", 36796489, {4665, 0}, 123456789012, 1000000},
      {"across the period", 1, {2000, 7}, (uint64_t{1} << 31) - 500000, 1000000},
      // Upper half 32768 at position 0, from state 0x80000000 at 0 and 1.
      {"32768 first", stateBeforeTheLargest(), {4096, 0}, 0, 1000000},
      {"state 0x80000000", 0x80000000u, {2048, 0}, 0, 1000000},
      {"state 0", 0, {2048, 0}, 0, 1000000},
      // State 65536 at position 0, the first past the run of upper half 0,
      // which is one value short of 2^16: no lane may step past its end.
      {"past a short run", stateBefore(65535), {2048, 0}, 0, 1000000},
      // A window of more than one draw in 64 of the period, where every
      // vector of positions is stored.
      {"dense window", 174410968, {3000, 0}, 5, 40000000},
      // Windows too short for a single hit or a whole vector.
      {"one draw", stateBeforeTheLargest(), {4096, 0}, 0, 1},
      {"no draw", 136533001, {30000, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> expected = hitsOneByOne(c.state, c.test, c.from, c.count);
    std::vector<uint32_t> found(HitPositions::roomFor(c.test, c.count));
    std::vector<uint32_t> hits(found.size());
    std::vector<uint32_t> bucketEnds(HitPositions::bucketsFor(c.count));
    for (const Extensions& level : forcedLevels()) {
      SCOPED_TRACE(describe(level));
      HitPositions positions(c.state, c.test, {found, hits, bucketEnds},
                             HitPositions::kernelsFor(level));
      const std::optional<HitPositions::Hits> found = positions.find(c.from, c.count);
      ASSERT_TRUE(found);
      EXPECT_EQ(inOrder(*found), expected);
    }
  }
}

// Hits that do not fit the room are none, whatever the width; with room
// for them the same positions find them all.
TEST(HitPositionsTest, NothingWhereTheHitsDoNotFit) {
  constexpr DrawTest kTest{1000, 0};
  constexpr uint32_t kCount = 4000000;
  const std::vector<uint32_t> expected = hitsOneByOne(174410968, kTest, 0, kCount);
  ASSERT_GT(expected.size(), 1000u);
  for (const size_t room : {size_t{0}, size_t{7}, expected.size() / 2, expected.size() - 1}) {
    std::vector<uint32_t> found(room), hits(room);
    std::vector<uint32_t> bucketEnds(HitPositions::bucketsFor(kCount));
    for (const Extensions& level : forcedLevels()) {
      HitPositions positions(174410968, kTest, {found, hits, bucketEnds},
                             HitPositions::kernelsFor(level));
      EXPECT_FALSE(positions.find(0, kCount)) << room << ", " << describe(level);
    }
  }
  // Too few buckets for the window.
  std::vector<uint32_t> found(HitPositions::roomFor(kTest, kCount)), hits(found.size());
  std::vector<uint32_t> bucketEnds(HitPositions::bucketsFor(kCount) - 1);
  HitPositions positions(174410968, kTest, {found, hits, bucketEnds},
                         HitPositions::kernelsFor(Extensions{}));
  EXPECT_FALSE(positions.find(0, kCount));
  EXPECT_TRUE(positions.find(0, kCount / 2));
}

}  // namespace

}  // namespace testgen
