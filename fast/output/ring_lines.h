// The picture's rows on their way into the writer's ring. Where the ring is
// a whole number of lines long, a row goes to the place of the row that
// number of lines before it; when the same line stood in for both, the
// place holds it already, and only the cells that either row changes are
// written. Such a row costs a few bytes instead of a copy of its line.

#ifndef FAST_OUTPUT_RING_LINES_H_
#define FAST_OUTPUT_RING_LINES_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/file_writer.h"
#include "fast/output/stand_in_window.h"

namespace testgen {

class RingLines {
 public:
  using CellChange = StandInWindow::CellChange;

  // The quiet lines of a recipe repeat after 1, 2 or 4 rows, which all
  // divide this many.
  static constexpr size_t kLinePeriod = 12;

  // The ring for lines of `length` bytes: the fewest whole periods of lines
  // that fill a block.
  static size_t ringSizeFor(size_t length);

  // Lines of `length` bytes (digits and line end) into `file`. Check
  // allocated(): the places of the ring's lines are obtained without throwing.
  // REQUIRES: file.hasRing(); every append to `file` from now on is one of
  // this object's, and a line it is given stays unchanged while the object
  // lives.
  RingLines(FileWriter& file, size_t length);

  bool allocated() const { return places_ != nullptr; }

  // Appends `line` with the digits of `changes` in place of its own.
  // REQUIRES: changes.size() <= StandInWindow::kMaxChanges, columns 1 .. length - 2.
  void append(const char* line, std::span<const CellChange> changes) {
    Place& place = nextPlace();
    char* space = file_.appendSpace(length_);
    if (space == nullptr || place.space != space || place.line != line) {
      appendCopy(place, space, line, changes);
      return;
    }
    // The place holds the line as the row before left it: only the cells
    // that either row changes are written. Most rows change none or one,
    // in no order that a branch would predict: the first of each row's
    // changes is written whether there is one or not, where there is not as
    // the line end over itself.
    const CellChange none = lineEnd_;
    const CellChange& restored = place.changes[0];
    space[restored.column - 1] = line[restored.column - 1];
    for (const CellChange& change : std::span(place.changes).first(place.changeCount).subspan(1)) {
      space[change.column - 1] = line[change.column - 1];
    }
    const CellChange first = changes.empty() ? none : changes.front();
    space[first.column - 1] = first.digit;
    for (const CellChange& change : changes.subspan(changes.empty() ? 0 : 1)) {
      space[change.column - 1] = change.digit;
    }
    place.keep(changes, none);
  }

  // Appends the digits of a row that no line stands in for, and the line end.
  void appendRow(const char* digits) {
    nextPlace().space = nullptr;
    file_.append(digits, length_ - 2);
    file_.endLine();
  }

 private:
  // What a row left at its place in the ring.
  struct Place {
    const char* space = nullptr;  // where it went, or null where it did not go in one piece
    const char* line = nullptr;   // the line that stood in for it, or null
    // The changes that the row made to the line, at least one: where it
    // made none, the line end as it stands. Set by keep() before the place
    // can be found again.
    size_t changeCount = 1;
    std::array<CellChange, StandInWindow::kMaxChanges> changes;

    void keep(std::span<const CellChange> kept, CellChange none) {
      changeCount = std::max<size_t>(kept.size(), 1);
      changes[0] = none;
      std::copy(kept.begin(), kept.end(), changes.begin());
    }
  };

  Place& nextPlace() {
    Place& place = places_[next_];
    next_ = next_ + 1 == placeCount_ ? 0 : next_ + 1;
    return place;
  }

  // append() where the place does not hold the line: a copy of it, or
  // pieces of one where `space` is null.
  void appendCopy(Place& place, char* space, const char* line, std::span<const CellChange> changes);

  FileWriter& file_;
  size_t length_;
  // A change that changes nothing: the line end as it stands.
  CellChange lineEnd_;
  size_t placeCount_;
  std::unique_ptr<Place[]> places_;  // by row, modulo placeCount_
  size_t next_ = 0;
};

// Appends the oldest row of the window and its line end: as the line that
// stands in for it, where one does.
inline void appendOldestRow(StandInWindow& window, RingLines& lines) {
  if (const char* line = window.oldestStandIn()) {
    lines.append(line, window.oldestChanges());
  } else {
    lines.appendRow(window.oldest());
  }
}

}  // namespace testgen

#endif  // FAST_OUTPUT_RING_LINES_H_
