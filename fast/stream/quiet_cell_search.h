// The search for the next cell in which a rare test is met, among cells that
// nothing else happens in, and what it found ahead: most passes over quiet
// cells end before that cell, or at it, and need no search of their own.

#ifndef FAST_STREAM_QUIET_CELL_SEARCH_H_
#define FAST_STREAM_QUIET_CELL_SEARCH_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fast/stream/rare_test_slots.h"
#include "patterns/draw_tests.h"

namespace testgen {

// Whether a cell starts `distance` draws past the start of another.
// REQUIRES: 1 <= stride <= StridedTest::kMaxStride.
constexpr bool onGrid(uint32_t distance, uint32_t stride) {
  return stride == 1 || (stride == 2 ? distance % 2 == 0 : distance % 3 == 0);
}

// The whole cells in `draws` draws, without a divide instruction.
// REQUIRES: 1 <= stride <= StridedTest::kMaxStride.
constexpr uint64_t cellsIn(uint64_t draws, uint32_t stride) {
  return stride == 1 ? draws : stride == 2 ? draws / 2 : draws / 3;
}

class QuietCellSearch {
 public:
  // How far a search looks for the next cell with a hit: some rows ahead.
  static constexpr uint64_t kSearchAhead = uint64_t{1} << 18;
  static_assert(kSearchAhead <= RareHitMemory::kMinRareWindow);

  // How many of `cells` cells of marks.stride draws from `position` on are
  // quiet, as the last search tells: all of them, or those before the cell
  // with a hit that it found; nothing where it does not tell, having looked
  // at other cells.
  std::optional<size_t> knownQuiet(const StridedTest& marks, uint64_t position,
                                   size_t cells) const {
    const uint32_t stride = static_cast<uint32_t>(marks.stride);
    const uint64_t end = position + cells * stride;
    if (position > eventAt_ || (end > eventAt_ && !eventFound_) || !(marks == marks_) ||
        !onGrid(static_cast<uint32_t>(position - from_), stride)) {
      return std::nullopt;
    }
    return end > eventAt_ ? cellsIn(eventAt_ - position, stride) : cells;
  }

  // Searches the hits of `marks` in `slots` from `position` on, beyond the
  // cells asked for, and returns how many of `cells` cells are quiet.
  // REQUIRES: what DrawStream::skipQuietCells requires.
  size_t search(RareTestSlots& slots, const StridedTest& marks, uint64_t position, size_t cells);

 private:
  // From from_ on, the first cell of marks_ with a hit starts at eventAt_,
  // or later where !eventFound_.
  StridedTest marks_{};
  uint64_t from_ = 0;
  uint64_t eventAt_ = 0;
  bool eventFound_ = false;
  std::array<size_t, StridedTest::kMaxStride> hints_{};  // by offset in the cell
};

}  // namespace testgen

#endif  // FAST_STREAM_QUIET_CELL_SEARCH_H_
