#include "core/random_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace testgen {

namespace {

std::vector<int> draws(RandomSource& random, int count, uint16_t bound) {
  std::vector<int> values;
  for (int n = 0; n < count; ++n) values.push_back(random.draw(bound));
  return values;
}

TEST(RandomSourceTest, KnownFirstDraws) {
  struct Case {
    uint32_t seed;
    std::vector<int> first;  // the first four draw(50)
  } cases[] = {
      {1, {46, 30, 32, 40}}, {36796489, {42, 30, 46, 2}},  // tests 06 and 13
  };
  for (const Case& c : cases) {
    RandomSource random(c.seed);
    EXPECT_EQ(draws(random, 4, 50), c.first) << "seed " << c.seed;
  }
}

TEST(RandomSourceTest, FirstStateFromSeedOne) {
  RandomSource random(1);
  random.draw(50);
  EXPECT_EQ(random.state(), 22695478u);
}

TEST(RandomSourceTest, DrawOfOneYieldsZeroAndStillAdvances) {
  RandomSource withExtra(1);
  RandomSource plain(1);
  EXPECT_EQ(withExtra.draw(1), 0);
  EXPECT_NE(withExtra.state(), plain.state());
  EXPECT_EQ(draws(withExtra, 3, 50), std::vector<int>({30, 32, 40}));
}

TEST(RandomSourceTest, StateAtTopOfRange) {
  // The state whose product with the multiplier has all 31 low bits set: the
  // multiplier's inverse times 0x7FFFFFFF, modulo 2^31.
  constexpr uint32_t kBeforeTop = 0x56DAEBE3;
  static_assert(((kBeforeTop * RandomSource::kMultiplier) & RandomSource::kStateMask) ==
                RandomSource::kStateMask);
  RandomSource random(kBeforeTop);

  // The increment after the mask reaches 0x80000000, whose upper half is 32768.
  EXPECT_EQ(random.draw(50), 32768 % 50);
  EXPECT_EQ(random.state(), 0x80000000u);
  // Its product keeps only the top bit, which the mask clears.
  EXPECT_EQ(random.draw(50), 0);
  EXPECT_EQ(random.state(), 1u);
  EXPECT_EQ(random.draw(50), 46);
}

TEST(RandomSourceTest, BoundAboveHalfRangeYieldsUpperHalf) {
  // For bounds above 32768 a draw is the upper half of the state itself.
  RandomSource random(12345);
  for (int n = 0; n < 1000; ++n) {
    const int value = random.draw(60000);
    EXPECT_EQ(value, static_cast<int>(random.state() >> 16));
  }
}

TEST(RandomSourceTest, SumOfDrawsAddsInOrder) {
  RandomSource summed(1);
  EXPECT_EQ(sumOfDraws(summed, 4, 50), 46 + 30 + 32 + 40);
}

}  // namespace

}  // namespace testgen
