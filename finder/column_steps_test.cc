/*
 * Checks the step kernel against a plain column-by-column reckoning, at the levels of extensions
 * that forcedLevels() gives. A round draws its inputs and works out the expected results while
 * these are untouched. The kernel then changes `after` and `unsettled` in place, and its four
 * outputs are compared whole.
 */
#include "finder/column_steps.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "testing/extension_levels.h"

namespace testgen {
namespace {

// Eight mask words; the kernel needs a multiple of 64.
constexpr int kColumns = 512;

class ColumnStepsTest : public testing::TestWithParam<Extensions> {};

// Random states and ids; the columns that do not step hold their step
// already, as the caller keeps them.
TEST_P(ColumnStepsTest, StepsTheUnsettledColumnsAndSettlesThoseThatRepeat) {
  std::mt19937 random(13);
  // Patterns hold ids 1 and 2 only, while the columns also draw 0, which no pattern contains.
  std::vector<std::vector<RowId>> patterns(6, std::vector<RowId>(4));
  for (auto& pattern : patterns) {
    for (RowId& id : pattern) id = static_cast<RowId>(1 + random() % 2);
  }
  const ColumnAutomaton automaton(patterns, 3);
  for (int round = 0; round < 50; ++round) {
    std::vector<AutomatonState> before(kColumns), after(kColumns);
    std::vector<RowId> ids(kColumns);
    // `settling` starts with all bits set, so that a form that fails to overwrite a word is
    // caught.
    std::vector<uint64_t> unsettled(kColumns / 64), settling(kColumns / 64, ~uint64_t{0});
    for (int c = 0; c < kColumns; ++c) {
      before[c] = static_cast<AutomatonState>(random() % automaton.states());
      ids[c] = static_cast<RowId>(random() % 3);
      // Two columns in three step, so a group of eight seldom steps whole, (2/3)^8 being about
      // 0.04, and a vector form also writes columns that do not step.
      const bool steps = random() % 3 != 0;
      unsettled[c / 64] |= uint64_t{steps} << (c % 64);
      const AutomatonState next = automaton.step(before[c], ids[c]);
      // A column that steps holds its state of a lag earlier: the new one,
      // now and then, so that it settles.
      after[c] = !steps || random() % 2 == 0
                     ? next
                     : static_cast<AutomatonState>(random() % automaton.states());
    }
    const std::vector<uint64_t> wereUnsettled = unsettled;
    std::vector<uint64_t> expectedCounts(automaton.states() - automaton.firstMatch(), 0);
    std::vector<AutomatonState> expectedAfter = after;
    std::vector<uint64_t> expectedUnsettled = unsettled, expectedSettling(kColumns / 64, 0);
    for (int c = 0; c < kColumns; ++c) {
      if ((wereUnsettled[c / 64] >> (c % 64) & 1) == 0) continue;
      const AutomatonState next = automaton.step(before[c], ids[c]);
      if (next == after[c]) {
        expectedUnsettled[c / 64] &= ~(uint64_t{1} << (c % 64));
        expectedSettling[c / 64] |= uint64_t{1} << (c % 64);
      }
      // Columns that do not step keep their input value here, so the comparison also covers the
      // lanes written beside the stepping ones.
      expectedAfter[c] = next;
      if (automaton.isMatch(next)) ++expectedCounts[next - automaton.firstMatch()];
    }
    std::vector<uint64_t> counts(expectedCounts.size(), 0);
    chooseColumnStepKernels(GetParam())
        .stepColumns(automaton, kColumns, before.data(), ids.data(), after.data(), unsettled.data(),
                     settling.data(), counts.data());
    ASSERT_EQ(after, expectedAfter);
    ASSERT_EQ(unsettled, expectedUnsettled);
    ASSERT_EQ(settling, expectedSettling);
    ASSERT_EQ(counts, expectedCounts);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ColumnStepsTest, testing::ValuesIn(forcedLevels()),
                         [](const auto& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace testgen
