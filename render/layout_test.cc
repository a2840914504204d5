/*
 * Checks layOut from both sides: one test runs a table of files and views that must be laid out
 * and verifies the geometry returned, the other runs requests that must be refused and verifies
 * the reason given. The two rectangle helpers carry the geometry checks, on boxes built from the
 * corners in the layout. Nothing is drawn, so the legend's size comes from its own width and
 * height functions.
 */
#include "render/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "render/legend.h"

namespace testgen {

namespace {

// Edges may coincide, so a rectangle counts as inside itself.
bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// The strict comparisons let rectangles share an edge: one whose right() is 10 and one starting at
// x 10 do not overlap.
bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

struct Shape {
  const char* name;
  FileHeader header;
  std::optional<RegionRequest> region;
};

// Whatever the file and the view, the image is bounded, the picture, the
// legend and the templates lie in it apart from each other, and the axes
// show every requested row and column.
TEST(LayoutTest, EveryDrawingFitsItsBounds) {
  // The extremes reach different branches: 100000 rows must share pixels, while 3 rows under 1000
  // columns get one pixel each, as no cell is taller than wide. The 3900 rows without a scale come
  // out at scale 1, since the room is below 4000 pixels and the division rounds down.
  const Shape shapes[] = {
      {"the largest file", {100000, 1000, 20, 50}, std::nullopt},
      {"test 06", {10000, 998, 15, 30}, std::nullopt},
      {"a tall, narrow picture", {100000, 1, 1, 1}, std::nullopt},
      {"a few rows", {3, 1000, 20, 50}, std::nullopt},
      {"a single cell", {1, 1, 1, 1}, std::nullopt},
      {"just too many rows to enlarge", {3600, 1, 20, 50}, std::nullopt},
      {"a region",
       {100000, 1000, 20, 50},
       RegionRequest{CellSpan{6650, 6700}, CellSpan{1, 60}, {}}},
      {"a region of every column", {100000, 1000, 20, 50}, RegionRequest{CellSpan{1, 10}, {}, 3}},
      {"the overview at scale 3", {100000, 1000, 20, 50}, RegionRequest{{}, {}, 3}},
      {"test 06's overview at scale 2", {10000, 998, 15, 30}, RegionRequest{{}, {}, 2}},
      {"a region as large as fits at scale 1",
       {100000, 1000, 20, 50},
       RegionRequest{CellSpan{1, 3900}, {}, {}}},
  };
  for (const Shape& shape : shapes) {
    std::string error;
    const std::optional<Layout> layout = layOut(shape.header, shape.region, &error);
    // Asserted because the lines below dereference the layout; a failure ends the test, leaving
    // later shapes unchecked.
    ASSERT_TRUE(layout.has_value()) << shape.name << ": " << error;
    const Rect image{0, 0, layout->width, layout->height};
    EXPECT_LE(layout->width, kMaxImageSide) << shape.name;
    EXPECT_LE(layout->height, kMaxImageSide) << shape.name;
    EXPECT_TRUE(inside(layout->picture, image)) << shape.name;
    EXPECT_EQ(layout->picture.width, layout->columns.pixels()) << shape.name;
    EXPECT_EQ(layout->picture.height, layout->rows.pixels()) << shape.name;
    const RegionRequest region = shape.region.value_or(RegionRequest{});
    // cells() speaks of the file's rows, not of pixels, so this holds even where several rows
    // share a pixel.
    EXPECT_EQ(layout->rows.cells(), region.rows.value_or(CellSpan{1, shape.header.rows}))
        << shape.name;
    EXPECT_EQ(layout->columns.cells(), region.columns.value_or(CellSpan{1, shape.header.columns}))
        << shape.name;
    // A request with a scale alone is still an overview, so its strip must hold every template.
    const bool isRegion = shape.region && shape.region->isRegion();
    EXPECT_EQ(layout->region, isRegion) << shape.name;
    EXPECT_EQ(layout->templates.size(), isRegion ? 0u : size_t(shape.header.templates))
        << shape.name;
    // The layout keeps only the legend's corner. Its width is 44 characters in an overview, set by
    // the keys, and 57 in a region, set by the table.
    const Rect legend{layout->legend.x, layout->legend.y, legendWidth(layout->region),
                      legendHeight(shape.header.templates)};
    EXPECT_TRUE(inside(legend, image)) << shape.name;
    EXPECT_FALSE(overlap(legend, layout->picture)) << shape.name;
    for (const TemplatePlace& place : layout->templates) {
      const int side = shape.header.side * layout->stripCell;
      // Runs from the top of the number to the bottom of the last row of cells, so the label may
      // not touch the picture or legend either.
      const Rect box{place.label.x, place.label.y, side, place.cells.y + side - place.label.y};
      EXPECT_TRUE(inside(box, image)) << shape.name;
      EXPECT_FALSE(overlap(box, layout->picture)) << shape.name;
      EXPECT_FALSE(overlap(box, legend)) << shape.name;
    }
  }
}

TEST(LayoutTest, ARegionOutsideThePictureOrTooLargeIsRefused) {
  const FileHeader header{100000, 1000, 20, 50};
  struct Case {
    const char* name;
    RegionRequest region;
    std::string error;
  };
  // Reversal is tested before range: 1200:5 is reported as reversed although 1200 also lies past
  // column 1000. The last two fail on size: 5000 rows get no whole pixel each, and 100 rows at
  // scale 64 need 6400.
  const Case cases[] = {
      {"rows past the last",
       {CellSpan{99990, 100001}, {}, {}},
       "rows 99990:100001 do not lie within the picture, whose rows are 1:100000"},
      {"columns from 0",
       {{}, CellSpan{0, 10}, {}},
       "columns 0:10 do not lie within the picture, whose columns are 1:1000"},
      {"rows the wrong way round",
       {CellSpan{20, 10}, {}, {}},
       "rows 20:10 are reversed: FIRST must not lie past LAST, as in 10:20"},
      {"columns the wrong way round, past the last",
       {{}, CellSpan{1200, 5}, {}},
       "columns 1200:5 are reversed: FIRST must not lie past LAST, as in 5:1200"},
      {"an overview too wide at the scale asked for",
       {{}, {}, 5},
       "an overview of 1000 columns at scale 5 does not fit in 4000 x 4000 pixels; at most scale 3 fits"},
      {"too many rows for one pixel a cell",
       {CellSpan{1, 5000}, CellSpan{1, 10}, {}},
       "a region of 5000 rows and 10 columns is too large to draw cell by cell;"},
      {"too large at the scale asked for",
       {CellSpan{1, 100}, CellSpan{1, 100}, 64},
       "a region of 100 rows and 100 columns at scale 64 does not fit in 4000 x 4000 pixels;"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(layOut(header, c.region, &error).has_value()) << c.name;
    // Only the start is compared, so a case can stop at the semicolon and leave out limits that
    // depend on text measurements.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
  }
}

}  // namespace

}  // namespace testgen
