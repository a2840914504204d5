#include "fast/hits/stepped_hits.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/random_source.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

TEST(SteppedHitsTest, VectorAndSerialFindTheFirstHitOnTheGrid) {
  struct Case {
    DrawTest test;
    uint64_t from;
    uint64_t end;
    uint32_t stride;
    uint32_t offset;
  };
  const Case cases[] = {
      // Each form of the vector test: divisibility, of h - value too,
      // division (65536 - 36 is a multiple of 500), compares.
      {{456, 0}, 0, 200000, 3, 1},
      {{500, 7}, 123, 200000, 2, 1},
      {{500, 40}, 123, 200000, 2, 0},
      {{20000, 3}, 5, 200000, 1, 0},
      // Searches that end before the first hit, within the first sixteen
      // or sixty-four draws of the grid, or before they start.
      {{456, 0}, 1000, 1010, 1, 0},
      {{456, 0}, 1000, 1050, 1, 0},
      {{456, 0}, 1000, 1030, 3, 2},
      {{456, 0}, 1000, 1001, 3, 1},
      {{456, 0}, 1000, 1000, 1, 0},
  };
  constexpr uint32_t kSeed = 2110872;
  constexpr uint32_t kDraws = 200000;
  std::vector<uint16_t> upper(kDraws);
  RandomSource random(kSeed);
  for (uint16_t& u : upper) u = random.draw(65535);
  for (const Case& c : cases) {
    // Every hit of the grid in turn, searching on from the one after the last.
    for (const Extensions& level : forcedLevels()) {
      const SteppedHits hits(kSeed, c.test, SteppedHits::kernelsFor(level));
      for (uint64_t from = c.from; from < c.end;) {
        uint64_t expected = from + c.offset;
        while (expected < c.end && !c.test.metBy(upper[expected])) expected += c.stride;
        expected = std::min(expected, c.end);
        ASSERT_EQ(hits.next(from, c.end, c.stride, c.offset), expected)
            << "test " << c.test.bound << ", " << c.test.value << " from " << from << ", "
            << describe(level);
        // A search that ends just before the hit, which its last vector holds.
        if (expected > from + c.offset && expected < c.end) {
          ASSERT_EQ(hits.next(from, expected - 1, c.stride, c.offset), expected - 1)
              << "test " << c.test.bound << ", " << c.test.value << " from " << from << ", "
              << describe(level);
        }
        from = expected + c.stride - c.offset;
      }
    }
  }
}

}  // namespace

}  // namespace testgen
