#include "render/picture_painter.h"

#include <gtest/gtest.h>

#include <string>

#include "render/palette.h"
#include "testing/extension_levels.h"

namespace testgen {

namespace {

// One pixel row of `rows` lines, column c a one on the lines whose number
// modulo 4 is below c (none, a quarter, a half, three quarters, all), for
// pixel rows whose counts fit a byte and for those that do not.
TEST(PicturePainterTest, EachPixelIsTheGreyOfItsCells) {
  for (const Extensions& level : forcedLevels()) {
    for (const int rows : {12, 600}) {
      const Axis down = Axis::reducing({1, rows}, rows);
      const Axis across = Axis::enlarging({1, 5}, 1);
      Canvas canvas(7, 3);
      PicturePainter painter(down, across, {1, 1, 5, 1}, level);
      for (int line = 1; line <= rows; ++line) {
        std::string digits(5, '0');
        for (int c = 0; c < 5; ++c) digits[c] = line % 4 < c ? '1' : '0';
        painter.addLine(canvas, line, digits);
      }
      for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(canvas.at(1 + c, 1), greyOf(rows * c / 4, rows))
            << describe(level) << ", " << rows << " rows, column " << c + 1;
      }
      EXPECT_EQ(canvas.at(0, 1), kPaper);
      EXPECT_EQ(canvas.at(6, 1), kPaper);
    }
  }
}

}  // namespace

}  // namespace testgen
