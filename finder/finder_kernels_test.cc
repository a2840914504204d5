// Every kernel of the finder's table, at every level of extensions that
// this machine runs or that a run can be held to, against the portable one
// on the same input, random and at the edges: each check runs one kernel of
// two tables and compares what they leave.

#include "finder/finder_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/test_params.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

using Check = std::function<void(const FinderKernels& tested, const FinderKernels& portable)>;

struct KernelCheck {
  const char* name;
  Check check;
};

// Lines of digits: empty, of every length around a vector and a word, and
// of the most columns; random, all zeros and all ones.
std::vector<std::string> digitLines() {
  std::mt19937 random(28);
  std::vector<std::string> lines;
  for (const int length : {0, 1, 7, 8, 31, 32, 33, 63, 64, 65, 95, 96, 97, 500, kMaxColumns}) {
    std::string digits(length, '0');
    for (char& digit : digits) digit = static_cast<char>('0' + random() % 2);
    lines.push_back(digits);
    lines.push_back(std::string(length, '0'));
    lines.push_back(std::string(length, '1'));
  }
  return lines;
}

// Masks of the columns that step: none, all, single bits at the edges of
// the vector forms' groups of eight, and random ones, sparse and dense.
std::vector<uint64_t> stepMasks(std::mt19937_64& random) {
  std::vector<uint64_t> masks = {0,
                                 ~uint64_t{0},
                                 1,
                                 uint64_t{1} << 7,
                                 uint64_t{1} << 8,
                                 uint64_t{1} << 63,
                                 0xFF00FF00FF00FF00,
                                 0x8000000000000001};
  for (int n = 0; n < 8; ++n) masks.push_back(random());
  for (int n = 0; n < 8; ++n) masks.push_back(random() & random() & random());
  return masks;
}

std::vector<KernelCheck> kernelChecks() {
  return {
      {"packDigits",
       [](const FinderKernels& tested, const FinderKernels& portable) {
         for (const std::string& digits : digitLines()) {
           // The kernels clear what they do not write.
           std::array<uint64_t, kRowWords> a, b;
           a.fill(~uint64_t{0});
           b.fill(0x5555555555555555);
           tested.digitBits.packDigits(digits, a.data());
           portable.digitBits.packDigits(digits, b.data());
           ASSERT_EQ(a, b) << digits.size() << " digits " << digits.substr(0, 8);
         }
       }},
      {"stepColumns",
       [](const FinderKernels& tested, const FinderKernels& portable) {
         std::mt19937_64 random(2801);
         // Templates of few distinct rows, so that many columns match and
         // settle.
         std::vector<std::vector<RowId>> patterns(8, std::vector<RowId>(5));
         for (auto& pattern : patterns) {
           for (RowId& id : pattern) id = static_cast<RowId>(1 + random() % 2);
         }
         const ColumnAutomaton automaton(patterns, 3);
         const std::vector<uint64_t> masks = stepMasks(random);
         constexpr int kColumns = 1024;
         constexpr int kWords = kColumns / 64;
         for (size_t round = 0; round < masks.size(); ++round) {
           std::vector<AutomatonState> before(kColumns), after(kColumns);
           std::vector<RowId> ids(kColumns);
           std::vector<uint64_t> unsettled(kWords);
           for (int w = 0; w < kWords; ++w) unsettled[w] = masks[(round + w) % masks.size()];
           for (int c = 0; c < kColumns; ++c) {
             before[c] = static_cast<AutomatonState>(random() % automaton.states());
             ids[c] = static_cast<RowId>(random() % 3);
             const AutomatonState next = automaton.step(before[c], ids[c]);
             // The columns that do not step hold their step already, as the
             // caller keeps them; those that do, their state of a lag
             // earlier, the new one now and then, so that they settle.
             const bool steps = (unsettled[c / 64] >> (c % 64) & 1) != 0;
             after[c] = !steps || random() % 2 == 0
                            ? next
                            : static_cast<AutomatonState>(random() % automaton.states());
           }
           std::vector<AutomatonState> afterB = after;
           std::vector<uint64_t> unsettledB = unsettled;
           // Whatever settling held before, the kernels overwrite it.
           std::vector<uint64_t> settling(kWords, ~uint64_t{0}), settlingB(kWords, 0);
           const size_t matchStates = automaton.states() - automaton.firstMatch();
           std::vector<uint64_t> counts(matchStates, 3), countsB(matchStates, 3);
           tested.steps.stepColumns(automaton, kColumns, before.data(), ids.data(), after.data(),
                                    unsettled.data(), settling.data(), counts.data());
           portable.steps.stepColumns(automaton, kColumns, before.data(), ids.data(), afterB.data(),
                                      unsettledB.data(), settlingB.data(), countsB.data());
           ASSERT_EQ(after, afterB) << "round " << round;
           ASSERT_EQ(unsettled, unsettledB) << "round " << round;
           ASSERT_EQ(settling, settlingB) << "round " << round;
           ASSERT_EQ(counts, countsB) << "round " << round;
         }
       }},
      {"findMatchColumns",
       [](const FinderKernels& tested, const FinderKernels& portable) {
         std::mt19937 random(2802);
         constexpr int kColumns = 1024;
         for (const AutomatonState firstMatch :
              {AutomatonState{1}, AutomatonState{2}, AutomatonState{1500}, AutomatonState{32767}}) {
           // The states at and around the first match state and the edges
           // of their range, and random ones.
           const AutomatonState edges[] = {0,
                                           1,
                                           static_cast<AutomatonState>(firstMatch - 1),
                                           firstMatch,
                                           static_cast<AutomatonState>(firstMatch + 1),
                                           32767};
           std::vector<AutomatonState> states(kColumns);
           for (AutomatonState& state : states) {
             state = random() % 2 == 0 ? edges[random() % std::size(edges)]
                                       : static_cast<AutomatonState>(random() % 32768);
             state = std::min<AutomatonState>(state, 32767);
           }
           std::vector<uint64_t> a(kColumns / 64, 7), b(kColumns / 64, 9);
           tested.masks.findMatchColumns(states.data(), kColumns, firstMatch, a.data());
           portable.masks.findMatchColumns(states.data(), kColumns, firstMatch, b.data());
           ASSERT_EQ(a, b) << "first match " << firstMatch;
         }
       }},
      {"findOtherRows",
       [](const FinderKernels& tested, const FinderKernels& portable) {
         std::mt19937 random(2803);
         constexpr int kColumns = 1024;
         for (const int oneIn : {1, 2, 5, 1000}) {
           // Others one in `oneIn` windows, the rest any id, the largest
           // among them.
           std::vector<RowId> ids(kColumns);
           for (RowId& id : ids) {
             id = random() % oneIn == 0 ? kOtherRow
                  : random() % 4 == 0   ? RowId{0xFFFF}
                                        : static_cast<RowId>(1 + random() % 0xFFFF);
           }
           std::vector<uint64_t> a(kColumns / 64, 7), b(kColumns / 64, 9);
           tested.masks.findOtherRows(ids.data(), kColumns, a.data());
           portable.masks.findOtherRows(ids.data(), kColumns, b.data());
           ASSERT_EQ(a, b) << "others one in " << oneIn;
         }
       }},
  };
}

TEST(FinderKernelsTest, EveryKernelAtEveryLevelAsThePortableOne) {
  const FinderKernels portable = chooseFinderKernels(Extensions{});
  for (const Extensions& level : forcedLevels()) {
    const FinderKernels tested = chooseFinderKernels(level);
    for (const KernelCheck& check : kernelChecks()) {
      SCOPED_TRACE(testing::Message() << check.name << ", " << describe(level));
      check.check(tested, portable);
    }
  }
}

#if defined(__x86_64__)
// The vector forms are listed, and chosen wherever their vectors run.
TEST(FinderKernelsTest, TheVectorFormsAreChosenWhereTheyRun) {
  const FinderKernels portable = chooseFinderKernels(Extensions{});
  for (const Extensions& level : forcedLevels()) {
    if (level.vectors < VectorWidth::kAvx2) continue;
    const FinderKernels tested = chooseFinderKernels(level);
    SCOPED_TRACE(describe(level));
    EXPECT_NE(tested.digitBits.packDigits, portable.digitBits.packDigits);
    EXPECT_NE(tested.steps.stepColumns, portable.steps.stepColumns);
    EXPECT_NE(tested.masks.findMatchColumns, portable.masks.findMatchColumns);
    EXPECT_NE(tested.masks.findOtherRows, portable.masks.findOtherRows);
  }
}
#endif

}  // namespace

}  // namespace testgen
