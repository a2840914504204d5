#include "fast/draws/drawn_digits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random_source.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

TEST(DrawnDigitsTest, SameAsMakingEveryDraw) {
  // Four periods of digits, made one by one.
  constexpr uint32_t kSeed = 36796489;
  std::string expected(4 * DrawnDigits::kPeriod, ' ');
  RandomSource random(kSeed);
  for (char& digit : expected) digit = static_cast<char>('0' + random.draw(2));

  struct Case {
    uint64_t position;
    uint32_t stride;
    size_t count;
  } cases[] = {
      {0, 1, 1000},
      {12345, 1, 5000},
      // Both parities of stride 2, and across the end of its half period.
      {0, 2, 1000},
      {77, 2, 1000},
      {DrawnDigits::kPeriod - 301, 2, 1000},
      {5, 3, 1000},
      {DrawnDigits::kPeriod - 3001, 3, 2500},
      // Runs longer than a period.
      {3, 3, DrawnDigits::kPeriod + 1000},
      {1, 2, DrawnDigits::kPeriod / 2 + 7},
  };
  for (const Extensions& level : forcedLevels()) {
    DrawnDigits digits(kSeed, DrawnDigits::kernelsFor(level));
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "from " << c.position << ", stride " << c.stride << ", " << describe(level));
      std::string written(c.count, ' ');
      digits.write(c.position, c.stride, c.count, written.data());
      for (size_t n = 0; n < c.count; ++n) {
        ASSERT_EQ(written[n], expected[c.position + n * c.stride]) << "digit " << n;
      }
    }
    // Far on in the stream, the digits of a period before.
    std::string far(100, ' ');
    digits.write(uint64_t{5} * DrawnDigits::kPeriod + 999, 3, 100, far.data());
    for (size_t n = 0; n < far.size(); ++n) ASSERT_EQ(far[n], expected[999 + 3 * n]) << n;
  }
}

}  // namespace

}  // namespace testgen
