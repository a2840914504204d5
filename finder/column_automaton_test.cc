/*
 * Checks the automaton against a direct comparison of every pattern with the text at each row. One
 * state is carried through the whole text, so a wrong transition may show only some rows later.
 * The fixed seed gives each run the same patterns and text.
 */
#include "finder/column_automaton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace testgen {
namespace {

// The patterns that end at every position of `text`, the plain way.
std::vector<int> endingAt(const std::vector<std::vector<RowId>>& patterns,
                          const std::vector<RowId>& text, size_t end) {
  std::vector<int> ending;
  for (size_t p = 0; p < patterns.size(); ++p) {
    const size_t length = patterns[p].size();
    // A pattern of 5 rows can first end at row 4; checking this first keeps the compared range
    // from starting before the text.
    if (end + 1 >= length &&
        std::equal(patterns[p].begin(), patterns[p].end(), text.begin() + (end + 1 - length))) {
      ending.push_back(static_cast<int>(p));
    }
  }
  return ending;
}

// Few symbols, so that patterns share prefixes and overlap themselves and
// one another; some patterns twice.
TEST(ColumnAutomatonTest, RecognisesExactlyThePatternsEndingAtEachRow) {
  std::mt19937 random(11);
  for (const int length : {1, 2, 5, 12}) {
    for (const int symbols : {2, 4}) {
      std::vector<std::vector<RowId>> patterns(9, std::vector<RowId>(length));
      for (auto& pattern : patterns) {
        // Ids start at 1, so 0 occurs only in the text. With two symbols every pattern is all
        // ones, and all nine must be found together.
        for (RowId& id : pattern) id = static_cast<RowId>(1 + random() % (symbols - 1));
      }
      patterns[8] = patterns[3];
      const ColumnAutomaton automaton(patterns, symbols);
      std::vector<RowId> text(3000);
      for (RowId& id : text) id = static_cast<RowId>(random() % symbols);  // kOtherRow too
      AutomatonState state = ColumnAutomaton::kStart;
      for (size_t end = 0; end < text.size(); ++end) {
        state = automaton.step(state, text[end]);
        const std::vector<int> expected = endingAt(patterns, text, end);
        std::vector<int> found;
        if (automaton.isMatch(state)) {
          found.assign(automaton.matchesOf(state).begin(), automaton.matchesOf(state).end());
        }
        ASSERT_EQ(found, expected) << "length " << length << ", symbols " << symbols;
      }
    }
  }
}

}  // namespace
}  // namespace testgen
