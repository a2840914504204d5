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
  only.draw(canvas, axis, axis, {0, 0, 20, 20}, 1, false);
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
  marks.draw(canvas, axis, axis, area, 1, false);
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
  marks.draw(canvas, axis, axis, {0, 0, 10, 10}, 1, false);
  EXPECT_EQ(canvas.at(1, 1), index(Colour::kHalfTurned));
  EXPECT_EQ(canvas.at(3, 3), index(Colour::kHalfTurned));
  EXPECT_EQ(canvas.at(2, 2), kPaper);
}

}  // namespace

}  // namespace testgen
