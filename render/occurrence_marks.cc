#include "render/occurrence_marks.h"

#include <string>

#include "render/font.h"
#include "render/palette.h"

namespace testgen {

namespace {

size_t listIndex(int k, Orientation orientation) {
  return 2 * static_cast<size_t>(k - 1) + (orientation == Orientation::kHalfTurned ? 1 : 0);
}

ColourIndex colourOf(Orientation orientation) {
  return index(orientation == Orientation::kUpright ? Colour::kUpright : Colour::kHalfTurned);
}

}  // namespace

OccurrenceMarks::OccurrenceMarks(int templates, int side, int limit)
    : side_(side), limit_(limit), lists_(2 * static_cast<size_t>(templates)) {}

OccurrenceMarks::List& OccurrenceMarks::list(int k, Orientation orientation) {
  return lists_[listIndex(k, orientation)];
}

const OccurrenceMarks::List& OccurrenceMarks::list(int k, Orientation orientation) const {
  return lists_[listIndex(k, orientation)];
}

bool OccurrenceMarks::add(int k, Orientation orientation, int top, int left) {
  List& marks = list(k, orientation);
  if (marks.unmarked) return false;
  if (static_cast<int>(marks.kept.size()) == limit_) {
    marks.unmarked = true;
    // Their memory is handed back: a drawing may be left with many lists
    // that reached the limit.
    std::vector<TopLeft>().swap(marks.kept);
    return false;
  }
  marks.kept.push_back({top, left});
  return true;
}

void OccurrenceMarks::draw(Canvas& canvas, const Axis& rows, const Axis& columns, const Rect& area,
                           int thickness, bool numbered) const {
  // All upright marks first, then all half-turned ones: where both orientations
  // of a symmetric template lie on the same cells, the half-turned shows.
  for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
    const ColourIndex colour = colourOf(orientation);
    for (size_t k = 1; 2 * k <= lists_.size(); ++k) {
      for (const TopLeft& mark : list(static_cast<int>(k), orientation).kept) {
        const CellSpan down{mark.top, mark.top + side_ - 1};
        const CellSpan across{mark.left, mark.left + side_ - 1};
        const std::optional<PixelSpan> ys = rows.pixelsOf(down);
        const std::optional<PixelSpan> xs = columns.pixelsOf(across);
        if (!ys || !xs) continue;
        const Rect box{area.x + xs->begin, area.y + ys->begin, xs->end - xs->begin,
                       ys->end - ys->begin};
        canvas.outline(box, thickness, colour,
                       {.top = rows.contains(down.first),
                        .bottom = rows.contains(down.last),
                        .left = columns.contains(across.first),
                        .right = columns.contains(across.last)});
        if (numbered && rows.contains(down.first) && columns.contains(across.first)) {
          drawText(canvas, box.x + thickness + 1, box.y + thickness + 1, std::to_string(k), colour,
                   TextSize::kSmall);
        }
      }
    }
  }
}

}  // namespace testgen
