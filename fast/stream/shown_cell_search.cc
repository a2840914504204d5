#include "fast/stream/shown_cell_search.h"

#include "fast/stream/quiet_cell_search.h"

namespace testgen {

size_t ShownCellSearch::search(RareTestSlots& slots, uint64_t from, uint32_t stride,
                               const ShownTest& shown, size_t passed, uint64_t& position) {
  // The hits of every offset, one after the other, up to the first past
  // the walk: those at the shown offset of a cell are its shown cells.
  RareHits& hits = slots.hits({shown.test}, hint_);
  const uint32_t offset = static_cast<uint32_t>(shown.offset);
  uint64_t hit = from;
  for (;; ++hit) {
    hit = hits.next(hit, hit + QuietCellSearch::kSearchAhead, 1, 0);
    if (hit >= position) break;
    if (hit < from + offset || !onGrid(static_cast<uint32_t>(hit - offset - from), stride)) {
      continue;
    }
    const size_t place = static_cast<size_t>(cellsIn(hit - offset - from, stride));
    if (cells_.count == ShownCells::kMax) {
      // The walk ends before this cell instead; the next one starts at it.
      passed = place;
      position = from + place * stride;
      break;
    }
    cells_.places[cells_.count++] = static_cast<uint16_t>(place);
  }
  test_ = shown.test;
  quietUntil_ = hit;
  return passed;
}

}  // namespace testgen
