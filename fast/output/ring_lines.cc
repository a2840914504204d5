#include "fast/output/ring_lines.h"

#include <cstring>
#include <new>

namespace testgen {

size_t RingLines::ringSizeFor(size_t length) {
  const size_t period = kLinePeriod * length;
  return (FileWriter::kBlockSize + period - 1) / period * period;
}

RingLines::RingLines(FileWriter& file, size_t length)
    : file_(file),
      length_(length),
      lineEnd_{static_cast<int16_t>(length), '\n'},
      // Where no whole number of lines fills the ring, places never meet
      // again: one place, never found again, does.
      placeCount_(file.ringSize() % length == 0 ? file.ringSize() / length : 1),
      places_(new (std::nothrow) Place[placeCount_]) {}

void RingLines::appendCopy(Place& place, char* space, const char* line,
                           std::span<const CellChange> changes) {
  if (space == nullptr) {
    // Across the end of a block or of the ring: the line up to each changed
    // cell, then the cell's digit.
    size_t from = 0;
    for (const CellChange& change : changes) {
      const size_t at = static_cast<size_t>(change.column - 1);
      file_.append(line + from, at - from);
      file_.append(&change.digit, 1);
      from = at + 1;
    }
    file_.append(line + from, length_ - from);
    place.space = nullptr;
    return;
  }
  std::memcpy(space, line, length_);
  for (const CellChange& change : changes) space[change.column - 1] = change.digit;
  place.space = space;
  place.line = line;
  place.keep(changes, lineEnd_);
}

}  // namespace testgen
