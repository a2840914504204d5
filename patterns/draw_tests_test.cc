/*
 * Checks the remainders of Divisor against the % operator for a spread of bounds.
 */
#include "patterns/draw_tests.h"

#include <gtest/gtest.h>

namespace testgen {

namespace {

TEST(DivisorTest, ExactForEveryUpperHalf) {
  // Without the + 1 the loop would stay at 2, since 2 * 5 / 4 is 2.
  for (uint32_t bound = 2; bound <= 65535; bound = bound * 5 / 4 + 1) {
    const Divisor divisor = Divisor::of(static_cast<uint16_t>(bound));
    for (uint32_t h = 0; h <= 32768; ++h) {
      ASSERT_EQ(divisor.remainder(static_cast<uint16_t>(h)), h % bound) << "bound " << bound;
    }
  }
}

}  // namespace

}  // namespace testgen
