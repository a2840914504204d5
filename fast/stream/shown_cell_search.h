// The cells of a pass over quiet cells whose draw meets a test that makes no
// event, only another digit, found from that test's hits; and what the last
// search found ahead: most passes end before the next such draw.

#ifndef FAST_STREAM_SHOWN_CELL_SEARCH_H_
#define FAST_STREAM_SHOWN_CELL_SEARCH_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "fast/stream/rare_test_slots.h"
#include "patterns/draw_tests.h"

namespace testgen {

// The cells of a walk whose draw meets its ShownTest, by their place among
// the cells walked (0 for the first), from left to right.
struct ShownCells {
  // A walk with more ends before the cell after the last it keeps.
  static constexpr size_t kMax = 4;
  size_t count = 0;
  std::array<uint16_t, kMax> places{};
};

class ShownCellSearch {
 public:
  // The shown cells of the pass that ended at `position`, whose cells of
  // `stride` draws started at `from` and were `passed`, found with the hits
  // of shown.test in `slots`. A pass with more shown cells than ShownCells
  // keeps is cut before the first it does not keep: `position` moves back
  // to that cell. Returns the cells passed.
  size_t find(RareTestSlots& slots, uint64_t from, uint32_t stride, const ShownTest& shown,
              size_t passed, uint64_t& position) {
    cells_.count = 0;
    // Most walks end before the next draw of any cell or offset that meets
    // the test, which the last search for one found ahead.
    if (position <= quietUntil_ && shown.test == test_) return passed;
    return search(slots, from, stride, shown, passed, position);
  }

  // The shown cells of the last pass.
  const ShownCells& cells() const { return cells_; }

 private:
  size_t search(RareTestSlots& slots, uint64_t from, uint32_t stride, const ShownTest& shown,
                size_t passed, uint64_t& position);

  // No draw from the last walk's end up to quietUntil_ meets test_, whose
  // hits are in slot hint_.
  DrawTest test_{};
  uint64_t quietUntil_ = 0;
  size_t hint_ = 0;
  ShownCells cells_;
};

}  // namespace testgen

#endif  // FAST_STREAM_SHOWN_CELL_SEARCH_H_
