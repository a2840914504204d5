// Known answers of control.11.

#include "recipes/test11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/paste_log.h"
#include "testing/test_file.h"

namespace testgen {

namespace {

constexpr int ones(int32_t, int32_t) { return 1; }

TEST(Test11FileTest, LayoutAndProgress) {
  const TestFile file(generatedFile(kTest11Params.name), kTest11Params);
  EXPECT_EQ(file.size(), 100252059u);
  EXPECT_EQ(file.header(), "100000 1000 20 50");
  EXPECT_EQ(file.lines().size(), 1u + 20 * 51 + 100000);
  EXPECT_EQ(generatedProgress(kTest11Params.name), expectedProgress(100050));
}

TEST(Test11FileTest, TemplateZeros) {
  const TestFile file(generatedFile(kTest11Params.name), kTest11Params);
  // templateCell draws a new target at each zero, which takes effect only if it lies further on:
  // (30, 14) can follow (29, 38) because its row is later.
  EXPECT_EQ(cellsDiffering(file.templateLines(1), 1, ones),
            std::vector<Cell>({{21, 20}, {29, 38}, {30, 14}}));
  EXPECT_EQ(cellsDiffering(file.templateLines(3), 1, ones), std::vector<Cell>({{31, 16}}));
  // templateCell excludes template 13 from its zeros, so a target hit there neither shows a 0 nor
  // draws a new target.
  EXPECT_TRUE(cellsDiffering(file.templateLines(13), 1, ones).empty());
  for (int k = 1; k <= 20; ++k) {
    const std::vector<Cell> zeros = cellsDiffering(file.templateLines(k), 1, ones);
    EXPECT_TRUE(std::none_of(zeros.begin(), zeros.end(),
                             [](Cell cell) { return cell.row == 50 || cell.column == 50; }))
        << "template " << k;
  }
}

TEST(Test11FileTest, HalfTurnedCopy) {
  const TestFile file(generatedFile(kTest11Params.name), kTest11Params);
  // The paste in pass 165 at column 276 turns template 3, whose only zero is
  // at (31, 16), so that the zero lands in row 165 + 1 - 31, column 276 + 1 - 16.
  EXPECT_EQ(file.pictureLine(134)[260], '0');
  // Upright it would have been at row 146, column 242.
  EXPECT_EQ(file.pictureLine(145)[241], '1');
}

TEST(Test11RecipeTest, Pastes) {
  const std::vector<PasteEvent> pastes = pastesOf<Test11Recipe>(kTest11Params);
  EXPECT_EQ(pastes.size(), 14089u);
  // Outside a run a paste needs both draw(4665) and draw(89) to yield 0; inside one, draw(456)
  // yielding 0 is enough, so few pastes start a run.
  EXPECT_EQ(std::count_if(pastes.begin(), pastes.end(), [](auto p) { return p.startsRun; }), 262);
  // A copy covers columns j - 49 .. j, so these pastes reach past the picture's left edge.
  EXPECT_EQ(std::count_if(pastes.begin(), pastes.end(), [](auto p) { return p.j < 50; }), 685);
  ASSERT_GE(pastes.size(), 2u);
  EXPECT_EQ((std::vector<int>{pastes[0].i, pastes[0].j, pastes[0].k, pastes[0].startsRun}),
            (std::vector<int>{165, 145, 11, true}));
  // This paste falls in the run begun 131 columns earlier in the same pass; HalfTurnedCopy checks
  // its result.
  EXPECT_EQ((std::vector<int>{pastes[1].i, pastes[1].j, pastes[1].k, pastes[1].startsRun}),
            (std::vector<int>{165, 276, 3, false}));
}

}  // namespace

}  // namespace testgen
