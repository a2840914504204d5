/*
 * Counts occurrences in a coarse grid of places and paints the counts as coloured pixels. The
 * constructor builds tables from cells to places and back, which add and flush read. Like
 * occurrences gather in pending_ until flush spreads them over counts_, and draw flushes once more
 * so that the last run is painted too. Single dots go straight onto the canvas, without the grid.
 */
#include "render/occurrence_density.h"

#include <algorithm>

#include "render/palette.h"

namespace testgen {

OccurrenceDensity::OccurrenceDensity(const Axis& rows, const Axis& columns)
    : width_(mapWidth(columns.pixels())),
      height_((rows.pixels() + kMapShrink - 1) / kMapShrink),
      cellsPerPlace_(std::max(1, rows.cellsPerPixel() * kMapShrink / rows.pixelsPerCell()) *
                     std::max(1, kMapShrink / columns.pixelsPerCell())),
      firstRow_(rows.cells().first),
      firstColumn_(columns.cells().first),
      counts_(2 * static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {
  // Looked up, not divided out, for each of the many occurrences: the places
  // of each row and column, and the rows of each place.
  const auto placesOf = [](const Axis& axis, int cell) {
    // The pixels of one cell, as Axis::pixelsOf has them.
    const int begin = (cell - axis.cells().first) / axis.cellsPerPixel() * axis.pixelsPerCell();
    const int end = begin + axis.pixelsPerCell();
    // The last pixel is divided, not the end past it. With three pixels to a cell, the third cell
    // has pixels 6 to 8 and so lies in places 0 and 1.
    return std::pair<int, int>{begin / kMapShrink, (end - 1) / kMapShrink};
  };
  // A last below its first marks a place that no row has reached yet; flush finds no rows in such
  // a place.
  placeRows_.assign(static_cast<size_t>(height_), {0, -1});
  for (int row = rows.cells().first; row <= rows.cells().last; ++row) {
    const auto [first, last] = placesOf(rows, row);
    const int r = row - firstRow_;
    rowPlaces_.push_back({first, last});
    for (int y = first; y <= last; ++y) {
      if (placeRows_[y].last < placeRows_[y].first) placeRows_[y].first = r;
      placeRows_[y].last = r;
    }
  }
  for (int column = columns.cells().first; column <= columns.cells().last; ++column) {
    const auto [first, last] = placesOf(columns, column);
    columnPlaces_.push_back({first, last});
  }
}

void OccurrenceDensity::add(Orientation orientation, CellSpan rows, int column) {
  const int x = column - firstColumn_;
  const int first = std::max(rows.first - firstRow_, 0);
  const int last = std::min(rows.last - firstRow_, static_cast<int>(rowPlaces_.size()) - 1);
  if (x < 0 || x >= static_cast<int>(columnPlaces_.size()) || first > last) return;
  const size_t side = orientation == Orientation::kUpright ? 0 : 1;
  const Range places = columnPlaces_[x];
  if (places.first == places.last && pending_.side == side && pending_.first == first &&
      pending_.last == last && pending_.place == places.first) {
    ++pending_.count;
    return;
  }
  // pending_ is about to be overwritten, so what it holds has to be counted first.
  flush();
  if (places.first == places.last) {
    pending_ = {side, first, last, places.first, 1};
    return;
  }
  for (int place = places.first; place <= places.last; ++place) {
    pending_ = {side, first, last, place, 1};
    flush();
  }
}

void OccurrenceDensity::flush() {
  if (pending_.count == 0) return;
  // Each place that the rows reach counts as many of them as reach it.
  const Pending& p = pending_;
  for (int y = rowPlaces_[p.first].first; y <= rowPlaces_[p.last].last; ++y) {
    // The overlap of the pending rows with those of the place. With one row to a pixel, rows 6 to
    // 9 have two in place 0 and two in place 1, so a pending count of 3 adds 6 to each.
    const int rowsHere =
        std::min(p.last, placeRows_[y].last) - std::max(p.first, placeRows_[y].first) + 1;
    if (rowsHere <= 0) continue;
    uint16_t& count = counts_[2 * (static_cast<size_t>(y) * width_ + p.place) + p.side];
    // The sum is capped as an int before it is narrowed, so a full count stays at 65535 instead of
    // wrapping round.
    count = static_cast<uint16_t>(std::min(65535, count + rowsHere * p.count));
  }
  // The other fields stay as they are, so a matching add after this counts up from 0 again.
  pending_.count = 0;
  empty_ = false;
}

void OccurrenceDensity::draw(Canvas& canvas, const Rect& area) {
  flush();
  if (empty_) return;
  for (int y = 0; y < height_; ++y) {
    const uint16_t* row = counts_.data() + 2 * static_cast<size_t>(y) * width_;
    for (int x = 0; x < width_ && x < area.width; ++x) {
      const int upright = row[2 * x];
      const int halfTurned = row[2 * x + 1];
      if (upright == 0 && halfTurned == 0) continue;
      const ColourIndex colour = denseColour(upright, halfTurned, cellsPerPlace_);
      const int top = area.y + y * kMapShrink;
      const int bottom = std::min(top + kMapShrink, area.bottom());
      for (int py = top; py < bottom; ++py) {
        if (canvas.contains(area.x + x, py)) canvas.set(area.x + x, py, colour);
      }
    }
  }
}

ColourIndex denseColour(int upright, int halfTurned, int cells) {
  // The deeper colours for a sixteenth of the cells and for half of them.
  const int most = std::max(upright, halfTurned);
  // Of 64 cells, a count of 4 gives depth 1 and one of 32 depth 2. The larger count decides, not
  // the sum: 20 in both orientations stays at depth 1.
  const int depth = 2 * most >= cells ? 2 : 16 * most >= cells ? 1 : 0;
  const Colour light = upright > 0 && halfTurned > 0 ? Colour::kDenseBothLight
                       : upright > 0                 ? Colour::kDenseUprightLight
                                                     : Colour::kDenseHalfTurnedLight;
  // The three depths of one hue follow each other in the palette.
  return static_cast<ColourIndex>(index(light) + depth);
}

void denseDot(Canvas& canvas, const Rect& cellPixels, Orientation orientation) {
  const int side = std::max(1, (cellPixels.width + 1) / 3);
  const int x = cellPixels.x + (cellPixels.width - side) / 2;
  const int y = cellPixels.y + (cellPixels.height - side) / 2;
  if (!canvas.contains(x, y)) return;
  // The canvas itself tells which orientations came before: an earlier dot on the same cell has
  // left its colour here, and a cell that already shows both keeps that colour.
  const ColourIndex under = canvas.at(x, y);
  const ColourIndex upright = index(Colour::kDenseUprightMiddle);
  const ColourIndex halfTurned = index(Colour::kDenseHalfTurnedMiddle);
  const ColourIndex mine = orientation == Orientation::kUpright ? upright : halfTurned;
  const ColourIndex other = orientation == Orientation::kUpright ? halfTurned : upright;
  const ColourIndex both = index(Colour::kDenseBothMiddle);
  canvas.fill({x, y, side, side}, under == other || under == both ? both : mine);
}

}  // namespace testgen
