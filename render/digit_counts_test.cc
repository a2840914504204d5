#include "render/digit_counts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/extension_levels.h"

namespace testgen {

namespace {

// At every level of extensions, against the digits added one by one: lines of
// every length around a register's width, and counts that wrap round.
TEST(DigitCountsTest, AddsEachDigitToItsCount) {
  std::mt19937 random(5);
  for (const Extensions& level : forcedLevels()) {
    const DigitCountKernels kernels = chooseDigitCountKernels(level);
    for (size_t count = 0; count <= 100; ++count) {
      std::string digits(count, '0');
      std::vector<uint8_t> counts(count + 1);
      for (size_t x = 0; x < count; ++x) digits[x] = random() % 2 == 0 ? '0' : '1';
      for (uint8_t& c : counts) c = static_cast<uint8_t>(random() % 3 == 0 ? 255 : random());
      std::vector<uint8_t> expected = counts;
      for (size_t x = 0; x < count; ++x)
        expected[x] = static_cast<uint8_t>(expected[x] + (digits[x] == '1'));
      kernels.add(digits.data(), count, counts.data());
      EXPECT_EQ(counts, expected) << describe(level) << ", " << count << " digits";
    }
  }
}

// Where a level packs the digits on the way, the counts are those of
// addDigits, the bits the digits', and the word after them holds none; the
// count after the line's is left alone.
TEST(DigitCountsTest, PacksTheDigitsWhereItAddsThem) {
  std::mt19937 random(9);
  for (const Extensions& level : forcedLevels()) {
    const DigitCountKernels kernels = chooseDigitCountKernels(level);
    for (size_t count = 1; count <= 200; count += 7) {
      std::string digits(count, '0');
      for (char& digit : digits) digit = random() % 2 == 0 ? '0' : '1';
      std::vector<uint8_t> counts(count + 1, 200);
      std::vector<uint8_t> expected = counts;
      kernels.add(digits.data(), count, expected.data());
      std::vector<uint64_t> bits((count + 63) / 64 + 1, ~uint64_t{0});
      if (!kernels.addAndPack(digits.data(), count, counts.data(), bits.data())) continue;
      EXPECT_EQ(counts, expected) << describe(level) << ", " << count << " digits";
      for (size_t c = 0; c < bits.size() * 64; ++c) {
        const bool bit = (bits[c / 64] >> (c % 64) & 1) != 0;
        ASSERT_EQ(bit, c < count && digits[c] == '1') << describe(level) << ", digit " << c;
      }
    }
  }
}

}  // namespace

}  // namespace testgen
