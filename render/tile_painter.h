// Paints the square tiles of a map of a picture, each one a piece of the
// picture at one zoom, with the drawing's own greys, marks, grid and font.
// Enlarged, a cell is a square of pixels, black for a one and white for a
// zero, with lines between cells and its digit written in it once cells are
// large enough; reduced, a pixel stands for a square of cells in the grey of
// its share of ones, as in the overview. What lies beyond the picture is
// painted in the frame's colour.

#ifndef RENDER_TILE_PAINTER_H_
#define RENDER_TILE_PAINTER_H_

#include <cstdint>
#include <functional>
#include <string_view>

#include "cpu/extensions.h"
#include "render/axis.h"
#include "render/canvas.h"
#include "render/occurrence_marks.h"

namespace testgen {

// Cells of at least this many pixels get lines between them, and of at
// least kTileDigitScale pixels their digits.
inline constexpr int kTileGridScale = 8;
inline constexpr int kTileDigitScale = 16;

// A tile of `side` x `side` pixels whose enlarging axes place the picture's
// cells from its top left pixel on; `line(row)` gives a row's M digits.
// REQUIRES: rows.pixelsPerCell() == columns.pixelsPerCell() >= 1, and both
// axes' pixels fit in the tile.
Canvas paintEnlargedTile(int side, const Axis& rows, const Axis& columns,
                         const std::function<std::string_view(int32_t row)>& line,
                         const Extensions& extensions);

// What a pixel of a reduced tile stands for: the ones among its cells, and
// how many of them break their line's repeating background.
struct PixelCells {
  int64_t ones;
  int64_t breaks;
};

// A pixel of a reduced tile takes the colour of a break where at least one
// of this many of its cells breaks the background: a lone break shows while a
// pixel holds no more cells than this, and where a pixel holds more, breaks
// show where they crowd, not in every pixel of a picture whose defects are
// spread evenly over it.
inline constexpr int64_t kCellsPerShownBreak = 256;

// A tile of `width` x `height` pixels whose reducing axes place the
// picture's cells from its top left pixel on; `cells(rows, columns)` tells
// of the cells of a pixel. Each pixel is the grey of its share of ones, as
// the overview paints it, or the colour of a break where breaks are as dense
// as kCellsPerShownBreak tells.
// REQUIRES: both axes' pixels fit in the tile.
Canvas paintReducedTile(int width, int height, const Axis& rows, const Axis& columns,
                        const std::function<PixelCells(CellSpan rows, CellSpan columns)>& cells);

// Outlines `marks` on a tile painted with these axes, as a region outlines
// them, numbered in cells large enough to hold a number.
void outlineOnTile(Canvas& tile, const OccurrenceMarks& marks, const Axis& rows,
                   const Axis& columns);

}  // namespace testgen

#endif  // RENDER_TILE_PAINTER_H_
