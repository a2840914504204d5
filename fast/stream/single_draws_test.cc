#include "fast/stream/single_draws.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/random_source.h"
#include "fast/draws/draw_jumps.h"

namespace testgen {

namespace {

// Draws that follow each other, and jumps forward and back between them:
// each is the draw of the stream at its position.
TEST(SingleDrawsTest, TheDrawAtEveryPosition) {
  constexpr uint32_t kStart = 2110872;
  SingleDraws draws;
  draws.start(kStart);
  RandomSource random(kStart);
  uint64_t position = 0;
  for (int n = 0; n < 1000; ++n) {
    random.draw(1);
    ASSERT_EQ(draws.nextUpperHalf(position), random.state() >> 16) << n;
  }
  EXPECT_EQ(position, 1000u);
  for (const uint64_t to : {uint64_t{5000}, uint64_t{10}, uint64_t{10}, (uint64_t{1} << 31) + 3}) {
    uint64_t at = to;
    const uint16_t drawn = draws.nextUpperHalf(at);
    EXPECT_EQ(at, to + 1);
    EXPECT_EQ(drawn, stateAfterDraws(kStart, to + 1) >> 16) << "at " << to;
  }
}

}  // namespace

}  // namespace testgen
