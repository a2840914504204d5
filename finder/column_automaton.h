// The automaton that reads a picture column's row ids from top to bottom and
// recognises every pattern (a template in one orientation, as the sequence of
// the ids of its rows) that ends at the current row: Aho and Corasick's
// automaton, with every transition in one table.
//
// All patterns have the same length, so a state that recognises one is a
// state of full depth, and what it recognises are exactly the patterns equal
// to its path. Those states are numbered last, from firstMatch() on, so that
// "is a match" is one comparison.

#ifndef FINDER_COLUMN_AUTOMATON_H_
#define FINDER_COLUMN_AUTOMATON_H_

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "finder/row_dictionary.h"
#include "port/page_arena.h"

namespace testgen {

using AutomatonState = uint16_t;

class ColumnAutomaton {
 public:
  // The state before any row, and after any row that is no template row.
  static constexpr AutomatonState kStart = 0;

  // `patterns` all of one length, at least 1; pattern p is recognised as p.
  // `symbols` is one more than the largest id they use.
  ColumnAutomaton(std::span<const std::vector<RowId>> patterns, int symbols);

  AutomatonState step(AutomatonState state, RowId id) const {
    return table_[static_cast<size_t>(state) * symbols_ + id];
  }

  // The whole table: the transition of `state` on `id` at state * symbols()
  // + id. One entry more follows the last, so that a load of two entries
  // from any entry stays inside.
  const AutomatonState* table() const { return table_; }
  int symbols() const { return symbols_; }

  AutomatonState firstMatch() const { return firstMatch_; }
  bool isMatch(AutomatonState state) const { return state >= firstMatch_; }
  int states() const { return static_cast<int>(matches_.size()) + firstMatch_; }

  // The patterns that a match state recognises, in increasing order.
  // REQUIRES: isMatch(state).
  std::span<const int> matchesOf(AutomatonState state) const {
    return matches_[state - firstMatch_];
  }

 private:
  int symbols_;
  AutomatonState firstMatch_ = 0;
  // The table is taken from huge pages where it is large: a fresh page
  // costs a fault of its own, many of them for a large table of few steps.
  std::unique_ptr<PageArena> arena_;
  std::unique_ptr<AutomatonState[]> ownTable_;
  AutomatonState* table_ = nullptr;        // states x symbols, and one more
  std::vector<std::vector<int>> matches_;  // by match state, from firstMatch_
};

}  // namespace testgen

#endif  // FINDER_COLUMN_AUTOMATON_H_
