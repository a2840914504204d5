/*
 * Checks both mask kernels bit by bit against the plain comparison on each column, once for each
 * extension level that can be forced, so that the portable and the vector forms answer to the same
 * rule.
 */
#include "finder/column_masks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "testing/extension_levels.h"

namespace testgen {
namespace {

constexpr int kColumns = 1024;

class ColumnMasksTest : public testing::TestWithParam<Extensions> {};

TEST_P(ColumnMasksTest, SetTheBitsOfTheColumnsThatHoldWhatIsAsked) {
  std::mt19937 random(12);
  std::vector<uint16_t> values(kColumns);
  // About a quarter of the values are set to 0 and the rest spread over 0 to 2999, so roughly
  // three in eight reach firstMatch; all stay below 2^15, as findMatchColumns requires.
  for (uint16_t& value : values)
    value = static_cast<uint16_t>(random() % 4 == 0 ? 0 : random() % 3000);
  const AutomatonState firstMatch = 1500;
  std::vector<uint64_t> matches(kColumns / 64), others(kColumns / 64);
  const ColumnMaskKernels kernels = chooseColumnMaskKernels(GetParam());
  kernels.findMatchColumns(values.data(), kColumns, firstMatch, matches.data());
  kernels.findOtherRows(values.data(), kColumns, others.data());
  for (int c = 0; c < kColumns; ++c) {
    ASSERT_EQ(matches[c / 64] >> (c % 64) & 1, uint64_t{values[c] >= firstMatch}) << c;
    ASSERT_EQ(others[c / 64] >> (c % 64) & 1, uint64_t{values[c] == kOtherRow}) << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ColumnMasksTest, testing::ValuesIn(forcedLevels()),
                         [](const auto& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace testgen
