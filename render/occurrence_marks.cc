/*
 * Collects the top left cells of occurrences in one list per template and orientation, and
 * outlines them on a canvas. A list that would pass the limit is emptied and closed for good, so
 * drawing finds nothing in it. Drawing works on sorted copies, splits them into upright,
 * half-turned and both, and paints in that order, later outlines covering earlier ones.
 */
#include "render/occurrence_marks.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "render/font.h"
#include "render/palette.h"

namespace testgen {

namespace {

// k is not checked and must be at least 1. Template 3 has its upright list at 4 and its
// half-turned one at 5.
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
  // This has to come before the size check: a closed list is empty again and would otherwise start
  // to fill anew.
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
                           const MarkStyle& style) const {
  // On the grid the lines are one pixel wide, whatever thickness the style asks for.
  const int thickness = style.onGrid ? 1 : style.thickness;
  // Draws one outline in `colour`, or dashed in it and `other`.
  const auto outline = [&](int k, const TopLeft& mark, ColourIndex colour,
                           std::optional<ColourIndex> other) {
    const CellSpan down{mark.top, mark.top + side_ - 1};
    const CellSpan across{mark.left, mark.left + side_ - 1};
    const std::optional<PixelSpan> ys = rows.pixelsOf(down);
    const std::optional<PixelSpan> xs = columns.pixelsOf(across);
    if (!ys || !xs) return;
    // On the grid, the bottom and right edges lie on the lines of the next
    // row and column of cells.
    const int grow = style.onGrid ? 1 : 0;
    const Rect box{area.x + xs->begin, area.y + ys->begin, xs->end - xs->begin + grow,
                   ys->end - ys->begin + grow};
    // The box covers just the part on the axes, so its border may not be the occurrence's own.
    // With rows 8 to 12 on an axis from 10, the box starts at row 10 and gets no top edge.
    const Edges edges{.top = rows.contains(down.first),
                      .bottom = rows.contains(down.last),
                      .left = columns.contains(across.first),
                      .right = columns.contains(across.last)};
    canvas.outline(box, thickness, colour, edges);
    if (other) {
      // The second colour on every other dash, eight dashes or more along
      // each edge.
      int dash = std::max(2, box.width / 8);
      // A box 30 wide has dashes of 3 pixels: the second colour takes 3 to 5, 9 to 11 and so on up
      // to 27 to 29, and the first shows between.
      for (int x = box.x + dash; x < box.right(); x += 2 * dash) {
        const int length = std::min(dash, box.right() - x);
        // The thickness is capped at the box's height, so that the dashes stay inside a box
        // thinner than the line.
        if (edges.top) canvas.fill({x, box.y, length, std::min(thickness, box.height)}, *other);
        if (edges.bottom) {
          canvas.fill({x, box.bottom() - std::min(thickness, box.height), length,
                       std::min(thickness, box.height)},
                      *other);
        }
      }
      dash = std::max(2, box.height / 8);
      for (int y = box.y + dash; y < box.bottom(); y += 2 * dash) {
        const int length = std::min(dash, box.bottom() - y);
        if (edges.left) canvas.fill({box.x, y, std::min(thickness, box.width), length}, *other);
        if (edges.right) {
          canvas.fill({box.right() - std::min(thickness, box.width), y,
                       std::min(thickness, box.width), length},
                      *other);
        }
      }
    }
    // The number belongs in the occurrence's own top left corner, so it is left out when that
    // corner is off the axes.
    if (style.numbered && edges.top && edges.left) {
      drawText(canvas, box.x + thickness + 1, box.y + thickness, std::to_string(k), colour,
               TextSize::kSmall);
    }
  };

  // All upright outlines first, then the half-turned ones, then the dashed
  // ones of both: where different templates lie on the same cells, the
  // half-turned shows.
  const ColourIndex upright = colourOf(Orientation::kUpright);
  const ColourIndex halfTurned = colourOf(Orientation::kHalfTurned);
  const int templates = static_cast<int>(lists_.size()) / 2;
  std::vector<std::vector<TopLeft>> ups(templates), halves(templates), both(templates);
  for (int k = 1; k <= templates; ++k) {
    // A template passed over here keeps empty vectors, so the drawing loops below find nothing for
    // it.
    if (style.only && *style.only != k) continue;
    std::vector<TopLeft>& up = ups[k - 1];
    std::vector<TopLeft>& half = halves[k - 1];
    up = list(k, Orientation::kUpright).kept;
    half = list(k, Orientation::kHalfTurned).kept;
    // set_intersection needs both ranges sorted, and leaves its result sorted for the binary
    // search in alone. The order is by top, then left.
    std::sort(up.begin(), up.end());
    std::sort(half.begin(), half.end());
    std::set_intersection(up.begin(), up.end(), half.begin(), half.end(),
                          std::back_inserter(both[k - 1]));
  }
  const auto alone = [&](int k, const TopLeft& mark) {
    return !std::binary_search(both[k - 1].begin(), both[k - 1].end(), mark);
  };
  for (int k = 1; k <= templates; ++k) {
    for (const TopLeft& mark : ups[k - 1]) {
      if (alone(k, mark)) outline(k, mark, upright, {});
    }
  }
  for (int k = 1; k <= templates; ++k) {
    for (const TopLeft& mark : halves[k - 1]) {
      if (alone(k, mark)) outline(k, mark, halfTurned, {});
    }
  }
  for (int k = 1; k <= templates; ++k) {
    for (const TopLeft& mark : both[k - 1]) outline(k, mark, upright, halfTurned);
  }
}

}  // namespace testgen
