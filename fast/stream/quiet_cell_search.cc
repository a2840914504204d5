#include "fast/stream/quiet_cell_search.h"

#include <algorithm>

namespace testgen {

size_t QuietCellSearch::search(RareTestSlots& slots, const StridedTest& marks, uint64_t position,
                               size_t cells) {
  const uint32_t stride = static_cast<uint32_t>(marks.stride);
  // The start of the first cell with a hit, looked for beyond the cells
  // asked for, or of the cell after the last looked at.
  const uint64_t ahead = std::max<uint64_t>(cells, cellsIn(kSearchAhead, stride)) * stride;
  uint64_t end = position + ahead;
  bool found = false;
  for (uint32_t offset = 0; offset < stride; ++offset) {
    const DrawTest test = marks.byOffset[offset];
    if (!test.tests()) continue;
    const uint64_t hit = slots.hits({test}, hints_[offset]).next(position, end, stride, offset);
    if (hit < end) {
      end = hit - offset;
      found = true;
    }
  }
  marks_ = marks;
  from_ = position;
  eventAt_ = end;
  eventFound_ = found;
  return static_cast<size_t>(std::min<uint64_t>(cells, cellsIn(end - position, stride)));
}

}  // namespace testgen
