/*
 * Checks the mapping between an axis's cells and its pixels in both directions: first pixelsOf
 * against spans worked out by hand, then cellsOf and pixelsOf against each other on every pixel of
 * several axes. Cell spans include their last cell, while pixel spans end one past their last
 * pixel.
 */
#include "render/axis.h"

#include <gtest/gtest.h>

#include <optional>

namespace testgen {

namespace {

struct SpanCase {
  const char* name;
  Axis axis;
  CellSpan cells;
  std::optional<PixelSpan> pixels;
};

TEST(AxisTest, PixelsOfCells) {
  // Rows 11..20 three to a pixel: pixels 0 (11-13), 1 (14-16), 2 (17-19), 3 (20 alone).
  const Axis reduced = Axis::reducing({11, 20}, 3);
  // Columns 5..8 four pixels each: 0-3, 4-7, 8-11, 12-15.
  const Axis enlarged = Axis::enlarging({5, 8}, 4);
  const SpanCase cases[] = {
      {"reduced, one cell", reduced, {14, 14}, PixelSpan{1, 2}},
      {"reduced, across pixels", reduced, {13, 17}, PixelSpan{0, 3}},
      {"reduced, the short last pixel", reduced, {20, 20}, PixelSpan{3, 4}},
      {"reduced, clipped at both ends", reduced, {1, 100}, PixelSpan{0, 4}},
      {"reduced, above", reduced, {1, 10}, std::nullopt},
      {"reduced, below", reduced, {21, 30}, std::nullopt},
      {"enlarged, one cell", enlarged, {6, 6}, PixelSpan{4, 8}},
      {"enlarged, clipped on the left", enlarged, {1, 5}, PixelSpan{0, 4}},
      {"enlarged, clipped on the right", enlarged, {8, 50}, PixelSpan{12, 16}},
      {"enlarged, right of it", enlarged, {9, 9}, std::nullopt},
  };
  for (const SpanCase& c : cases) {
    EXPECT_EQ(c.axis.pixelsOf(c.cells), c.pixels) << c.name;
  }
  // Ten rows at three to a pixel round up to four pixels; four columns of four pixels make 16.
  EXPECT_EQ(reduced.pixels(), 4);
  EXPECT_EQ(enlarged.pixels(), 16);
}

TEST(AxisTest, CellsOfEveryPixelTileTheAxis) {
  // Each pixel's cells begin where the previous pixel's end, and map back
  // onto that pixel.
  for (const Axis& axis : {Axis::reducing({1, 100000}, 30), Axis::reducing({7, 7}, 5),
                           Axis::enlarging({3, 12}, 16), Axis::enlarging({1, 1000}, 1)}) {
    int next = axis.cells().first;
    for (int pixel = 0; pixel < axis.pixels(); ++pixel) {
      const CellSpan cells = axis.cellsOf(pixel);
      // On an enlarged axis neighbouring pixels show the same cell, so only the first pixel of a
      // cell moves `next` on: at 16 pixels a cell, those are pixels 0, 16, 32 and so on.
      const bool startsPixelGroup = pixel % axis.pixelsPerCell() == 0;
      if (startsPixelGroup) {
        ASSERT_EQ(cells.first, next) << "pixel " << pixel;
        next = cells.last + 1;
      }
      const std::optional<PixelSpan> back = axis.pixelsOf(cells);
      // Has to stop the test, since the next lines dereference `back`.
      ASSERT_TRUE(back.has_value());
      EXPECT_LE(back->begin, pixel);
      EXPECT_GT(back->end, pixel);
    }
    // Catches an axis whose pixels end before its last cell, which the checks inside the loop
    // would let through.
    EXPECT_EQ(next, axis.cells().last + 1);
  }
}

}  // namespace

}  // namespace testgen
