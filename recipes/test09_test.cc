// Known answers of control.09.

#include "recipes/test09.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/test_file.h"

namespace testgen {

namespace {

// The expected value passed to cellsDiffering, so the cells it lists are the zeros.
constexpr int ones(int32_t, int32_t) { return 1; }

// googletest makes a new fixture object for each test, so file_ is constructed again before each
// test body.
class Test09FileTest : public testing::Test {
 protected:
  const TestFile file_{generatedFile(kTest09Params.name), kTest09Params};
};

TEST_F(Test09FileTest, LayoutAndProgress) {
  // Lines end in two bytes: 18 for the header line, 20 * (50 * 52 + 2) for the templates and 99899
  // * 1002 for the picture.
  EXPECT_EQ(file_.size(), 100150856u);
  EXPECT_EQ(file_.header(), "99899 1000 20 50");
  EXPECT_EQ(file_.lines().size(), 1u + 20 * 51 + 99899);
  const std::string progress = generatedProgress(kTest09Params.name);
  // The 99949 passes are the 99899 rows plus the template side, 50.
  EXPECT_EQ(progress, expectedProgress(99949));
  EXPECT_EQ(std::count(progress.begin(), progress.end(), '\n'), 999);
}

TEST_F(Test09FileTest, TemplateZeros) {
  EXPECT_EQ(cellsDiffering(file_.templateLines(1), 1, ones),
            std::vector<Cell>({{21, 20}, {29, 38}, {30, 14}}));
  EXPECT_EQ(cellsDiffering(file_.templateLines(2), 1, ones), std::vector<Cell>({{36, 18}}));
  size_t zeros = 0;
  for (int k = 1; k <= 20; ++k) {
    const std::vector<Cell> cells = cellsDiffering(file_.templateLines(k), 1, ones);
    // Cells count from 1, so 50 is a template's last row or column.
    EXPECT_TRUE(std::none_of(cells.begin(), cells.end(),
                             [](Cell cell) { return cell.row == 50 || cell.column == 50; }));
    zeros += cells.size();
  }
  EXPECT_EQ(zeros, 35u);
}

TEST_F(Test09FileTest, PictureZeros) {
  // Row numbering starts at 2 here because the first picture line holds row 2.
  const std::vector<Cell> zeros = cellsDiffering(file_.pictureLines(), 2, ones);
  EXPECT_EQ(zeros.size(), 4392u);
  // The first random defect schedules (50, 646); the random defect at
  // (23, 958) comes first and drops it.
  ASSERT_GE(zeros.size(), 2u);
  EXPECT_EQ(zeros[0], (Cell{20, 617}));
  EXPECT_EQ(zeros[1], (Cell{23, 958}));
  EXPECT_EQ(file_.pictureLine(49), std::string(1000, '1'));
  // The first partner defect.
  const auto random = std::find(zeros.begin(), zeros.end(), Cell{141, 556});
  ASSERT_LT(random + 1, zeros.end());
  // The partner lies 11 rows lower and 48 columns to the right, with no other zero listed between.
  EXPECT_EQ(random[1], (Cell{152, 604}));
}

}  // namespace

}  // namespace testgen
