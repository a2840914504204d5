#include "render/digit_counts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/extension_levels.h"

namespace testgen {

namespace {

// At every vector width, against the digits added one by one: lines of
// every length around a register's width, and counts that wrap round.
TEST(DigitCountsTest, AddsEachDigitToItsCount) {
  std::mt19937 random(5);
  for (const VectorWidth vectors : testedWidths()) {
    for (size_t count = 0; count <= 100; ++count) {
      std::string digits(count, '0');
      std::vector<uint8_t> counts(count + 1);
      for (size_t x = 0; x < count; ++x) digits[x] = random() % 2 == 0 ? '0' : '1';
      for (uint8_t& c : counts) c = static_cast<uint8_t>(random() % 3 == 0 ? 255 : random());
      std::vector<uint8_t> expected = counts;
      for (size_t x = 0; x < count; ++x)
        expected[x] = static_cast<uint8_t>(expected[x] + (digits[x] == '1'));
      addDigits(digits.data(), count, counts.data(), vectors);
      EXPECT_EQ(counts, expected) << describe(vectors) << ", " << count << " digits";
    }
  }
}

}  // namespace

}  // namespace testgen
