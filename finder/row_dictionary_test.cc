/*
 * Checks RowDictionary on several row lists: each row must be found under its 1-based place in the
 * list, and probes that a std::set of the same rows does not hold must give kOtherRow.
 */
#include "finder/row_dictionary.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace testgen {
namespace {

struct RowSet {
  const char* name;
  std::vector<uint64_t> rows;
};

std::vector<RowSet> rowSets() {
  std::mt19937_64 random(9);
  std::vector<RowSet> sets{{"the two rows of side 1", {0, 1}}, {"the empty row alone", {0}}};
  // The most rows a file can have, of the widest windows, with neighbours
  // one digit apart.
  std::set<uint64_t> wide;
  // The set stays closed under flipping bit 0, so a new pair adds two rows at once and the loop
  // ends at exactly 2000.
  while (wide.size() < 2 * 20 * 50) {
    const uint64_t row = random() & ((uint64_t{1} << 50) - 1);
    wide.insert(row);
    wide.insert(row ^ 1);
  }
  sets.push_back({"2000 rows of 50 digits", {wide.begin(), wide.end()}});
  // The larger row comes first: the ids must follow the order of the list, 1 and 2 here, not that
  // of the values.
  sets.push_back({"the widest window", {(uint64_t{1} << kMaxWindowBits) - 1, 5}});
  return sets;
}

TEST(RowDictionaryTest, FindsEachRowWithItsIdAndNoOtherWindow) {
  std::mt19937_64 random(10);
  for (const RowSet& set : rowSets()) {
    const RowDictionary dictionary(set.rows);
    const std::set<uint64_t> members(set.rows.begin(), set.rows.end());
    for (size_t i = 0; i < set.rows.size(); ++i) {
      ASSERT_EQ(dictionary.find(set.rows[i]), i + 1) << set.name;
      // Neighbours of a row are found only as rows of their own.
      for (const uint64_t other :
           {set.rows[i] ^ 2, set.rows[i] + 1, set.rows[i] ^ (uint64_t{1} << 49)}) {
        // In the set {0, 1}, 0 + 1 is a row itself, with id 2, so it must not be expected to miss.
        if (members.count(other) == 0) {
          ASSERT_EQ(dictionary.find(other), kOtherRow) << set.name;
        }
      }
    }
    for (int i = 0; i < 10000; ++i) {
      const uint64_t window = random() & ((uint64_t{1} << kMaxWindowBits) - 1);
      if (members.count(window) == 0) {
        ASSERT_EQ(dictionary.find(window), kOtherRow) << set.name;
      }
    }
  }
}

}  // namespace
}  // namespace testgen
