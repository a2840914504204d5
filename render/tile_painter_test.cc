// The reduced tiles' colour of breaks: shown where breaks are at least as
// dense as one in kCellsPerShownBreak cells, never where a pixel has none.

#include "render/tile_painter.h"

#include <gtest/gtest.h>

#include "render/palette.h"

namespace testgen {
namespace {

TEST(TilePainterTest, ABreakShowsWhereBreaksAreDenseEnough) {
  struct Case {
    int cellsPerPixel;  // a side
    int64_t breaks;
    bool shown;
  };
  // 16 x 16 cells a pixel is kCellsPerShownBreak: one break shows; at 64 x 64
  // sixteen do and fifteen do not.
  static_assert(kCellsPerShownBreak == 256);
  const Case cases[] = {
      {2, 0, false}, {2, 1, true},    {16, 1, true},  {32, 3, false},
      {32, 4, true}, {64, 15, false}, {64, 16, true}, {64, 4096, true},
  };
  for (const Case& c : cases) {
    const Axis rows = Axis::reducing({1, 4 * c.cellsPerPixel}, c.cellsPerPixel);
    const Axis columns = Axis::reducing({1, 4 * c.cellsPerPixel}, c.cellsPerPixel);
    const Canvas tile = paintReducedTile(4, 4, rows, columns, [&](CellSpan, CellSpan) {
      return PixelCells{0, c.breaks};
    });
    const bool shown = tile.at(1, 1) == index(Colour::kBreak);
    EXPECT_EQ(shown, c.shown) << c.breaks << " breaks in " << c.cellsPerPixel << " x "
                              << c.cellsPerPixel << " cells";
    if (!shown) {
      EXPECT_EQ(tile.at(1, 1), greyOf(0, c.cellsPerPixel * c.cellsPerPixel));
    }
  }
}

}  // namespace
}  // namespace testgen
