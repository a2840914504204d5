// The templates of a file as the automaton reads them: each distinct row (of
// a template upright, or reversed as it shows in a half-turned copy) as a
// window of S bits with an id of its own, and each template in each
// orientation as the sequence of the ids of its rows from top to bottom.

#ifndef FINDER_TEMPLATE_PATTERNS_H_
#define FINDER_TEMPLATE_PATTERNS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/orientation.h"
#include "finder/row_dictionary.h"

namespace testgen {

struct TemplatePatterns {
  std::vector<uint64_t> rows;                // the row of id i + 1 at i
  std::vector<std::vector<RowId>> patterns;  // by patternOf(k, orientation)
};

// Pattern numbers in the order of listing: template first, upright before
// half-turned.
inline int patternOf(int k, Orientation orientation) {
  return 2 * (k - 1) + (orientation == Orientation::kHalfTurned ? 1 : 0);
}
inline int templateOf(int pattern) { return pattern / 2 + 1; }
inline Orientation orientationOf(int pattern) {
  return pattern % 2 == 0 ? Orientation::kUpright : Orientation::kHalfTurned;
}

// A line of digits as the window that shows it: digit j at bit j.
uint64_t bitsOf(std::string_view digits);

// REQUIRES: templateLines holds K * side lines of `side` digits.
TemplatePatterns patternsOf(int side, std::span<const std::string> templateLines);

}  // namespace testgen

#endif  // FINDER_TEMPLATE_PATTERNS_H_
