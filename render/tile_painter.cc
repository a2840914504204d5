#include "render/tile_painter.h"

#include <algorithm>
#include <string>

#include "render/font.h"
#include "render/palette.h"
#include "render/picture_painter.h"

namespace testgen {

namespace {

// Outlines one pixel thicker for every this many pixels of a cell's side,
// as in a region, and a pixel thicker than a region's wherever a cell is
// more than a pixel: a map is looked at on a screen, from afar.
constexpr int kScalePerMarkPixel = 6;

Canvas framedTile(int width, int height, const Rect& picture) {
  Canvas tile(width, height);
  tile.fill({0, 0, width, height}, index(Colour::kFrame));
  tile.fill(picture, kPaper);
  return tile;
}

}  // namespace

Canvas paintEnlargedTile(int side, const Axis& rows, const Axis& columns,
                         const std::function<std::string_view(int32_t row)>& line,
                         const Extensions& extensions) {
  const Rect picture{0, 0, columns.pixels(), rows.pixels()};
  Canvas tile = framedTile(side, side, picture);
  PicturePainter painter(rows, columns, picture, extensions);
  const CellSpan down = rows.cells();
  const CellSpan across = columns.cells();
  for (int32_t row = down.first; row <= down.last; ++row) painter.addLine(tile, row, line(row));

  const int scale = rows.pixelsPerCell();
  if (scale >= kTileGridScale) {
    // A line on the first pixel row and column of every cell but the
    // picture's first, as a region draws them.
    for (int row = down.first; row <= down.last; ++row) {
      if (row > 1)
        tile.horizontalLine(0, (row - down.first) * scale, picture.width, index(Colour::kGrid));
    }
    for (int column = across.first; column <= across.last; ++column) {
      if (column > 1) {
        tile.verticalLine((column - across.first) * scale, 0, picture.height, index(Colour::kGrid));
      }
    }
  }
  if (scale >= kTileDigitScale) {
    // The smaller size in cells too small for the other.
    const TextSize size = scale >= 2 * kTileDigitScale ? TextSize::kNormal : TextSize::kSmall;
    const int dx = (scale - textAdvance(size)) / 2;
    const int dy = (scale - textHeight(size)) / 2;
    for (int32_t row = down.first; row <= down.last; ++row) {
      const std::string_view digits = line(row);
      for (int column = across.first; column <= across.last; ++column) {
        const char digit = digits[static_cast<size_t>(column - 1)];
        const std::string_view text(&digit, 1);
        drawText(tile, (column - across.first) * scale + dx, (row - down.first) * scale + dy, text,
                 digit == '1' ? kPaper : kInk, size);
      }
    }
  }
  return tile;
}

Canvas paintReducedTile(int width, int height, const Axis& rows, const Axis& columns,
                        const std::function<PixelCells(CellSpan rows, CellSpan columns)>& cells) {
  const Rect picture{0, 0, columns.pixels(), rows.pixels()};
  Canvas tile = framedTile(width, height, picture);
  std::vector<ColourIndex> greys(static_cast<size_t>(picture.width));
  for (int y = 0; y < picture.height; ++y) {
    const CellSpan down = rows.cellsOf(y);
    for (int x = 0; x < picture.width; ++x) {
      const CellSpan across = columns.cellsOf(x);
      const PixelCells pixel = cells(down, across);
      const int64_t count = int64_t{down.count()} * across.count();
      const bool broken = pixel.breaks > 0 && pixel.breaks * kCellsPerShownBreak >= count;
      greys[static_cast<size_t>(x)] =
          broken ? index(Colour::kBreak)
                 : greyOf(static_cast<int>(pixel.ones), static_cast<int>(count));
    }
    tile.put(0, y, greys);
  }
  return tile;
}

void outlineOnTile(Canvas& tile, const OccurrenceMarks& marks, const Axis& rows,
                   const Axis& columns) {
  const int scale = rows.pixelsPerCell();
  // Cells with lines between them are outlined on those lines, as a
  // region outlines them, numbered.
  const bool onGrid = scale >= kTileGridScale;
  const int thickness = (scale > 1 ? 2 : 1) + scale / kScalePerMarkPixel;
  marks.draw(tile, rows, columns, {0, 0, columns.pixels(), rows.pixels()},
             {.thickness = thickness, .numbered = onGrid, .onGrid = onGrid, .only = std::nullopt});
}

}  // namespace testgen
