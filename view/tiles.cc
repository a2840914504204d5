/*
 * Turns a tile address into a span of rows and a span of columns, paints them on a canvas and
 * encodes that as PNG. Enlarged tiles and finely reduced ones read the file's rows, while coarser
 * tiles and the overview add up counts kept per block in the summary. Occurrences are searched for
 * and outlined after the cells are painted, so that the outlines lie on top. Cells count from 1
 * throughout, but pixels, blocks and tiles count from 0, which explains the ones added and
 * subtracted in the arithmetic.
 */
#include "view/tiles.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/background.h"
#include "render/drawing.h"
#include "render/palette.h"
#include "render/region_drawing.h"
#include "render/tile_painter.h"
#include "view/row_search.h"

namespace testgen {

namespace {

// Occurrences are outlined on tiles whose pixel stands for at most this
// many cells a side; coarser tiles show them only as the page's density.
constexpr int kMostCellsPerPixelOutlined = 4;

// The cells of rows x columns, from the summary's blocks.
// REQUIRES: the spans begin and end on block boundaries or the picture's edge.
PixelCells blockCells(const FileSummary& summary, CellSpan rows, CellSpan columns) {
  const size_t blockColumns = static_cast<size_t>(summary.blockColumns());
  PixelCells cells{0, 0};
  // Whole blocks are added up, so a span that started or ended inside a block would bring in that
  // block's other cells too.
  for (int b = (rows.first - 1) / kBlockSide; b <= (rows.last - 1) / kBlockSide; ++b) {
    const uint8_t* ones = summary.blockOnes.data() + static_cast<size_t>(b) * blockColumns;
    const uint8_t* broken = summary.blockBroken.data() + static_cast<size_t>(b) * blockColumns;
    for (int c = (columns.first - 1) / kBlockSide; c <= (columns.last - 1) / kBlockSide; ++c) {
      cells.ones += ones[c];
      cells.breaks += broken[c];
    }
  }
  return cells;
}

// The cells of every pixel of reducing axes, from the mapped rows, a pixel
// at y * pixels across + x.
std::vector<PixelCells> pixelCells(const ServedFile& file, const Axis& rows, const Axis& columns) {
  // The rows are read once, top to bottom, and each cell is added to the pixel it falls in. With 4
  // cells per pixel and a first column of 1025, columns 1025 to 1028 go to pixel 0 and 1029 to
  // pixel 1.
  const int width = columns.pixels();
  const int cellsPerPixel = columns.cellsPerPixel();
  const CellSpan across = columns.cells();
  std::vector<PixelCells> cells(static_cast<size_t>(width) * static_cast<size_t>(rows.pixels()),
                                PixelCells{0, 0});
  Background background(file.summary().extensions);
  for (int32_t row = rows.cells().first; row <= rows.cells().last; ++row) {
    const std::string_view digits = file.line(row);
    PixelCells* pixels =
        cells.data() +
        static_cast<size_t>((row - rows.cells().first) / rows.cellsPerPixel()) * width;
    background.addLine(digits);
    // Asked once a row, after the row is added, so that a row without breaks skips the test on
    // each of its columns.
    const bool anyBreak = background.anyBreak();
    for (int column = across.first; column <= across.last; ++column) {
      PixelCells& pixel = pixels[(column - across.first) / cellsPerPixel];
      pixel.ones += digits[column - 1] - '0';
      if (anyBreak && background.isBreak(column)) ++pixel.breaks;
    }
  }
  return cells;
}

// Outlines the occurrences that reach into the tile's cells, each template
// and orientation up to a region's limit.
void outlineOccurrences(Canvas& tile, const ServedFile& file, const Axis& rows, const Axis& columns,
                        std::optional<int> chosen) {
  const FileHeader& header = file.header();
  const CellSpan down = rows.cells();
  const CellSpan across = columns.cells();
  OccurrenceMarks marks(header.templates, header.side, Drawing::kRegionMarkLimit);
  // An occurrence is found by its top left cell, which may lie above or left of the tile. With a
  // side of 8 and a tile starting at row 33, tops from 26 on count, as 26 to 33 still touches the
  // tile. Neighbouring tiles thus both outline an occurrence that crosses their seam.
  const CellSpan tops{std::max(1, down.first - header.side + 1), down.last};
  const CellSpan lefts{std::max(1, across.first - header.side + 1), across.last};
  searchRegion(
      file, tops, lefts, [&](int k, Orientation) { return !chosen || *chosen == k; },
      [&](const Occurrence& found) {
        // A mark that is not taken ends the search for that template and orientation alone; the
        // others go on.
        return marks.add(found.k, found.orientation, found.row, found.column)
                   ? Wanting::kMore
                   : Wanting::kNoMoreOfThis;
      });
  outlineOnTile(tile, marks, rows, columns);
}

std::variant<std::string, TileFailure> encoded(const Canvas& canvas) {
  std::variant<std::string, ImageFailure> bytes = pngBytes(canvas);
  if (const ImageFailure* failure = std::get_if<ImageFailure>(&bytes)) {
    return TileFailure{failure->reason};
  }
  // The move is spelled out because the string is a part of a local variable, which a plain return
  // would copy.
  return std::move(std::get<std::string>(bytes));
}

}  // namespace

std::variant<std::string, TileMissing, TileFailure> tilePng(const ServedFile& file,
                                                            const TileAddress& address,
                                                            std::optional<int> chosen) {
  const FileHeader& header = file.header();
  const bool enlarged = address.zoom >= 0;
  // 64 bits, because a tile number comes in unchecked and its product with the cells a side can
  // exceed an int. At zoom -10 a tile is 256 * 1024 = 262144 cells a side.
  const int64_t scale = int64_t{1} << (enlarged ? address.zoom : -address.zoom);
  // The cells a side of the tile, and its first row and column.
  const int64_t cells = enlarged ? kTilePixels / scale : kTilePixels * scale;
  // At zoom -2 the scale is 4 and a tile is 1024 cells a side, so tile y = 1 starts at row 1025;
  // at zoom 3 it is 32 cells, and y = 1 starts at row 33.
  const int64_t top = static_cast<int64_t>(address.y) * cells + 1;
  const int64_t left = static_cast<int64_t>(address.x) * cells + 1;
  // Must come before the casts to int below: once it passes, both starts lie within the picture.
  if (address.x < 0 || address.y < 0 || top > header.rows || left > header.columns) {
    return TileMissing{"tile " + std::to_string(address.zoom) + "/" + std::to_string(address.x) +
                       "/" + std::to_string(address.y) + " lies outside the picture"};
  }
  // Cut off at the picture's edge: with 1500 rows, the tile from row 1025 ends at 1500 instead of
  // 2048. The canvas keeps its full size all the same.
  const CellSpan down{static_cast<int>(top),
                      static_cast<int>(std::min<int64_t>(top + cells - 1, header.rows))};
  const CellSpan across{static_cast<int>(left),
                        static_cast<int>(std::min<int64_t>(left + cells - 1, header.columns))};
  if (enlarged) {
    const Axis rows = Axis::enlarging(down, static_cast<int>(scale));
    const Axis columns = Axis::enlarging(across, static_cast<int>(scale));
    Canvas tile = paintEnlargedTile(
        kTilePixels, rows, columns, [&](int32_t row) { return file.line(row); },
        file.summary().extensions);
    outlineOccurrences(tile, file, rows, columns, chosen);
    // encoded() returns two alternatives and this function three, so the result is taken apart and
    // wrapped again.
    std::variant<std::string, TileFailure> bytes = encoded(tile);
    if (TileFailure* failure = std::get_if<TileFailure>(&bytes)) return *failure;
    return std::move(std::get<std::string>(bytes));
  }
  const Axis rows = Axis::reducing(down, static_cast<int>(scale));
  const Axis columns = Axis::reducing(across, static_cast<int>(scale));
  Canvas tile = [&] {
    // The summary cannot tell apart the cells within a block, so pixels smaller than a block are
    // counted from the rows themselves.
    if (scale < kBlockSide) {
      const std::vector<PixelCells> cells = pixelCells(file, rows, columns);
      return paintReducedTile(
          kTilePixels, kTilePixels, rows, columns, [&](CellSpan pixelRows, CellSpan pixelColumns) {
            // The painter hands over spans of cells, and the first cell of each gives back the
            // pixel's index: with rows from 1025 and 4 cells per pixel, a span starting at 1033 is
            // y = 2.
            const int y = (pixelRows.first - down.first) / rows.cellsPerPixel();
            const int x = (pixelColumns.first - across.first) / columns.cellsPerPixel();
            return cells[static_cast<size_t>(y) * columns.pixels() + x];
          });
    }
    return paintReducedTile(kTilePixels, kTilePixels, rows, columns,
                            [&](CellSpan pixelRows, CellSpan pixelColumns) {
                              return blockCells(file.summary(), pixelRows, pixelColumns);
                            });
  }();
  // Zoom -2, at 4 cells per pixel, is the coarsest that still gets outlines; from zoom -3 on no
  // search is made.
  if (scale <= kMostCellsPerPixelOutlined) outlineOccurrences(tile, file, rows, columns, chosen);
  std::variant<std::string, TileFailure> bytes = encoded(tile);
  if (TileFailure* failure = std::get_if<TileFailure>(&bytes)) return *failure;
  return std::move(std::get<std::string>(bytes));
}

std::variant<std::string, TileFailure> overviewPng(const ServedFile& file) {
  const FileHeader& header = file.header();
  // Whole blocks to a pixel, as many as bring the picture within the
  // height and the width; a pixel may stand for more rows than columns.
  const int blocksDown = (file.summary().blockRows() + kOverviewHeight - 1) / kOverviewHeight;
  // Rounded up, so that the limit holds: 600 blocks across need 3 to a pixel, giving 200 pixels,
  // where 2 would give 300 and exceed 250.
  const int blocksAcross = (file.summary().blockColumns() + kOverviewWidth - 1) / kOverviewWidth;
  // Starting at cell 1 with a multiple of kBlockSide to a pixel keeps the spans on block
  // boundaries, as blockCells requires.
  const Axis rows = Axis::reducing({1, header.rows}, blocksDown * kBlockSide);
  const Axis columns = Axis::reducing({1, header.columns}, blocksAcross * kBlockSide);
  const Canvas canvas =
      paintReducedTile(columns.pixels(), rows.pixels(), rows, columns,
                       [&](CellSpan pixelRows, CellSpan pixelColumns) {
                         return blockCells(file.summary(), pixelRows, pixelColumns);
                       });
  return encoded(canvas);
}

std::variant<std::string, TileFailure> templatePng(const ServedFile& file, int k, int scale) {
  // As the overview's strip draws a template: a square a cell, ink for a
  // one and paper for a zero.
  const int side = file.header().side;
  const std::vector<std::string>& lines = file.summary().templateLines;
  Canvas canvas(side * scale, side * scale);
  for (int r = 0; r < side; ++r) {
    const std::string& line = lines[static_cast<size_t>((k - 1) * side + r)];
    for (int c = 0; c < side; ++c) {
      // The column gives x and the row gives y: at scale 4, the cell at r = 1, c = 3 fills the
      // square from x = 12, y = 4.
      canvas.fill({c * scale, r * scale, scale, scale},
                  line[static_cast<size_t>(c)] == '1' ? kInk : kPaper);
    }
  }
  return encoded(canvas);
}

}  // namespace testgen
