#include "render/occurrence_marks.h"

#include <gtest/gtest.h>

#include "render/palette.h"

namespace testgen {

namespace {

TEST(OccurrenceMarksTest, PastTheLimitATemplateIsLeftUnmarkedInThatOrientation) {
  OccurrenceMarks marks(/*templates=*/3, /*side=*/5, /*limit=*/4);
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(marks.add(2, Orientation::kUpright, 1 + n, 1));
  EXPECT_FALSE(marks.unmarked(2, Orientation::kUpright));
  EXPECT_FALSE(marks.add(2, Orientation::kUpright, 10, 1));
  EXPECT_FALSE(marks.add(2, Orientation::kUpright, 11, 1));
  EXPECT_TRUE(marks.unmarked(2, Orientation::kUpright));
  // The others keep theirs.
  EXPECT_TRUE(marks.add(2, Orientation::kHalfTurned, 1, 1));
  EXPECT_TRUE(marks.add(1, Orientation::kUpright, 1, 1));
  EXPECT_TRUE(marks.add(3, Orientation::kUpright, 1, 1));
  EXPECT_FALSE(marks.unmarked(2, Orientation::kHalfTurned));

  // What is left unmarked is not drawn.
  Canvas canvas(20, 20);
  const Axis axis = Axis::enlarging({1, 20}, 1);
  OccurrenceMarks only(1, 5, 1);
  only.add(1, Orientation::kUpright, 1, 1);
  only.add(1, Orientation::kUpright, 10, 10);
  only.draw(canvas, axis, axis, {0, 0, 20, 20}, MarkStyle{});
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.at(x, y), kPaper) << x << ", " << y;
  }
}

TEST(OccurrenceMarksTest, EdgesPastTheAxesAreNotDrawn) {
  // Cells 10..20 of both axes, four pixels each, drawn from (2, 3) on.
  const Axis axis = Axis::enlarging({10, 20}, 4);
  const Rect area{2, 3, axis.pixels(), axis.pixels()};
  Canvas canvas(60, 60);
  OccurrenceMarks marks(1, 5, 10);
  // Rows 8..12, above the first drawn row; columns 12..16.
  marks.add(1, Orientation::kUpright, 8, 12);
  marks.draw(canvas, axis, axis, area, MarkStyle{});
  const ColourIndex upright = index(Colour::kUpright);
  const auto at = [&](int x, int y) { return canvas.at(area.x + x, area.y + y); };
  // Columns 12..16 are pixels 8..27, rows 10..12 pixels 0..11.
  EXPECT_EQ(at(8, 5), upright);    // left edge
  EXPECT_EQ(at(27, 5), upright);   // right edge
  EXPECT_EQ(at(12, 11), upright);  // bottom edge
  EXPECT_EQ(at(12, 0), kPaper);    // no top edge: it lies above the drawn rows
  EXPECT_EQ(at(12, 5), kPaper);    // inside
  EXPECT_EQ(at(12, 12), kPaper);   // below
  EXPECT_EQ(at(7, 5), kPaper);     // left of it
}

TEST(OccurrenceMarksTest, HalfTurnedMarksLieOverUprightOnes) {
  const Axis axis = Axis::enlarging({1, 10}, 1);
  Canvas canvas(10, 10);
  OccurrenceMarks marks(2, 3, 10);
  // Added in the other order, as a search may find them.
  marks.add(2, Orientation::kHalfTurned, 2, 2);
  marks.add(1, Orientation::kUpright, 2, 2);
  marks.draw(canvas, axis, axis, {0, 0, 10, 10}, MarkStyle{});
  EXPECT_EQ(canvas.at(1, 1), index(Colour::kHalfTurned));
  EXPECT_EQ(canvas.at(3, 3), index(Colour::kHalfTurned));
  EXPECT_EQ(canvas.at(2, 2), kPaper);
}

// A template equal to its own half-turn lies in both orientations on the
// same cells: its outline shows both colours, dashed, on every edge.
TEST(OccurrenceMarksTest, BothOrientationsOnTheSameCellsShowBothColours) {
  const Axis axis = Axis::enlarging({1, 40}, 1);
  Canvas canvas(40, 40);
  OccurrenceMarks marks(1, 30, 10);
  marks.add(1, Orientation::kUpright, 5, 5);
  marks.add(1, Orientation::kHalfTurned, 5, 5);
  marks.draw(canvas, axis, axis, {0, 0, 40, 40}, MarkStyle{});
  const ColourIndex upright = index(Colour::kUpright);
  const ColourIndex halfTurned = index(Colour::kHalfTurned);
  struct Edge {
    const char* name;
    int x0, y0, dx, dy;
  };
  for (const Edge& edge : {Edge{"top", 4, 4, 1, 0}, Edge{"bottom", 4, 33, 1, 0},
                           Edge{"left", 4, 4, 0, 1}, Edge{"right", 33, 4, 0, 1}}) {
    int ups = 0, halves = 0;
    for (int i = 0; i < 30; ++i) {
      const ColourIndex shown = canvas.at(edge.x0 + i * edge.dx, edge.y0 + i * edge.dy);
      ups += shown == upright;
      halves += shown == halfTurned;
    }
    EXPECT_GE(ups, 8) << edge.name;
    EXPECT_GE(halves, 8) << edge.name;
    EXPECT_EQ(ups + halves, 30) << edge.name;
  }
}

// On the grid, edges lie on the lines between cells, the first pixel row
// and column of each cell and of the cell after the last, and leave every
// other pixel of the cells alone; with a chosen template only its outlines
// are drawn.
TEST(OccurrenceMarksTest, OnTheGridOutlinesCoverNoCell) {
  const Axis axis = Axis::enlarging({1, 10}, 8);
  const Rect area{0, 0, 80, 80};
  OccurrenceMarks marks(2, 3, 10);
  marks.add(1, Orientation::kUpright, 2, 2);
  marks.add(2, Orientation::kHalfTurned, 6, 6);
  for (const bool onlyFirst : {false, true}) {
    Canvas canvas(81, 81);
    MarkStyle style;
    style.thickness = 3;
    style.onGrid = true;
    if (onlyFirst) style.only = 1;
    marks.draw(canvas, axis, axis, area, style);
    // Template 1 covers cells 2..4: pixels 8..31, its edges on 8 and 32.
    for (int y = 0; y < 81; ++y) {
      for (int x = 0; x < 81; ++x) {
        const bool gridLine = x % 8 == 0 || y % 8 == 0;
        if (!gridLine) {
          ASSERT_EQ(canvas.at(x, y), kPaper) << x << ", " << y;
        }
      }
    }
    EXPECT_EQ(canvas.at(8, 20), index(Colour::kUpright));
    EXPECT_EQ(canvas.at(32, 20), index(Colour::kUpright));
    EXPECT_EQ(canvas.at(20, 32), index(Colour::kUpright));
    EXPECT_EQ(canvas.at(40, 52), onlyFirst ? kPaper : index(Colour::kHalfTurned));
  }
}

}  // namespace

}  // namespace testgen
