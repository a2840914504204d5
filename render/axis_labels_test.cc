/*
 * Compares the complete list of cells that get a number with a hand-worked one, for reducing and
 * enlarging axes at a given spacing in pixels.
 */
#include "render/axis_labels.h"

#include <gtest/gtest.h>

#include <vector>

namespace testgen {

namespace {

// Both ends are included when the steps reach them: range(6650, 6700, 5) ends with 6700. `step`
// must be positive, or the loop would not end.
std::vector<int> range(int first, int last, int step) {
  std::vector<int> cells;
  for (int cell = first; cell <= last; cell += step) cells.push_back(cell);
  return cells;
}

TEST(AxisLabelsTest, RoundNumbersFarEnoughApart) {
  struct Case {
    const char* name;
    Axis axis;
    int spacing;
    std::vector<int> labelled;
  };
  // Cell 1 is labelled although it is no multiple of 2000, so it goes in ahead of 2000, 4000 and
  // so on.
  std::vector<int> overview{1};
  for (const int row : range(2000, 100000, 2000)) overview.push_back(row);
  const Case cases[] = {
      // 60 pixels are 1800 rows: the next round step is 2000.
      {"thirty rows a pixel", Axis::reducing({1, 100000}, 30), 60, overview},
      // 60 pixels are 3.75 cells: every fifth.
      {"a region", Axis::enlarging({6650, 6700}, 16), 60, range(6650, 6700, 5)},
      // 5 is too close to the first label, 3.
      {"the first label stays", Axis::enlarging({3, 12}, 16), 60, {3, 10}},
      {"one cell", Axis::enlarging({1, 1}, 16), 60, {1}},
      {"one pixel a cell",
       Axis::enlarging({1, 1000}, 1),
       96,
       {1, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(labelledCells(c.axis, c.spacing), c.labelled) << c.name;
  }
}

}  // namespace

}  // namespace testgen
