/*
 * Checks the packing of digits at the forced levels, bit by bit to the end of the row's words, and
 * then the windows read back from a packed row. Expected values come straight from the digit
 * string, not from the packed words.
 */
#include "finder/digit_bits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/extension_levels.h"

namespace testgen {
namespace {

std::string randomDigits(std::mt19937& random, int length) {
  std::string digits(length, '0');
  for (char& digit : digits) digit = static_cast<char>('0' + random() % 2);
  return digits;
}

class DigitBitsTest : public testing::TestWithParam<Extensions> {};

TEST_P(DigitBitsTest, PacksEveryDigitAndNothingPastTheLast) {
  std::mt19937 random(7);
  // Lengths around the steps of 8, 32 and 64 digits: 33 leaves one digit after a 32-digit vector,
  // 998 leaves six after 31 of them.
  for (const int length : {1, 7, 8, 31, 32, 33, 63, 64, 65, 100, 998, kMaxColumns}) {
    const std::string digits = randomDigits(random, length);
    uint64_t words[kRowWords];
    std::fill(std::begin(words), std::end(words), ~uint64_t{0});  // packDigits clears them
    chooseDigitBitKernels(GetParam()).packDigits(digits, words);
    for (int bit = 0; bit < 64 * kRowWords; ++bit) {
      const int expected = bit < length ? digits[bit] - '0' : 0;
      ASSERT_EQ(static_cast<int>(words[bit / 64] >> (bit % 64) & 1), expected)
          << "length " << length << ", bit " << bit;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, DigitBitsTest, testing::ValuesIn(forcedLevels()),
                         [](const auto& info) { return testNameOf(info.param); });

TEST(WindowAtTest, HoldsTheSideDigitsFromItsStart) {
  std::mt19937 random(8);
  const std::string digits = randomDigits(random, kMaxColumns);
  uint64_t words[kRowWords];
  // Extensions{} asks for no extensions, which gives the portable form.
  chooseDigitBitKernels(Extensions{}).packDigits(digits, words);
  for (const int side : {1, 2, 30, kMaxSide}) {
    for (int start = 0; start + side <= kMaxColumns; ++start) {
      uint64_t expected = 0;
      // Digit j of the window goes to bit j: "110" gives 3.
      for (int j = 0; j < side; ++j) expected |= uint64_t(digits[start + j] - '0') << j;
      ASSERT_EQ(windowAt(words, start, lowBits(side)), expected) << side << " at " << start;
    }
  }
}

}  // namespace
}  // namespace testgen
