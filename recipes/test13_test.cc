// Known answers of control.13.

#include "recipes/test13.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/paste_log.h"
#include "testing/test_file.h"

namespace testgen {

namespace {

constexpr int ones(int32_t, int32_t) { return 1; }

TEST(Test13FileTest, LayoutAndProgress) {
  const TestFile file(generatedFile(kTest13Params.name), kTest13Params);
  EXPECT_EQ(file.size(), 100252059u);
  EXPECT_EQ(file.header(), "100000 1000 20 50");
  EXPECT_EQ(file.lines().size(), 1u + 20 * 51 + 100000);
  EXPECT_EQ(generatedProgress(kTest13Params.name), expectedProgress(100050));
}

TEST(Test13FileTest, TemplatesOfFourKinds) {
  const TestFile file(generatedFile(kTest13Params.name), kTest13Params);
  EXPECT_EQ(cellsDiffering(file.templateLines(1), 1, ones), std::vector<Cell>({{10, 15}}));
  EXPECT_TRUE(cellsDiffering(file.templateLines(13), 1, ones).empty());
  // The second zero follows from the first only when the new row target
  // grows from the new column target.
  EXPECT_EQ(cellsDiffering(file.templateLines(6), 1, ones),
            std::vector<Cell>({{28, 22}, {49, 33}}));
}

TEST(Test13FileTest, FirstPaste) {
  const TestFile file(generatedFile(kTest13Params.name), kTest13Params);
  // The paste in pass 4 at column 864 leaves rows 48 .. 50 of template 6 in
  // rows 2 .. 4, columns 815 .. 864.
  const std::vector<std::string_view> template6 = file.templateLines(6);
  for (int line = 1; line <= 3; ++line) {
    EXPECT_EQ(file.pictureLine(line).substr(814, 50), template6[46 + line]) << "line " << line;
  }
  EXPECT_EQ(file.pictureLine(2).substr(814, 50).find('0'), 846u - 814u);
}

TEST(Test13RecipeTest, Pastes) {
  const std::vector<PasteEvent> pastes = pastesOf<Test13Recipe>(kTest13Params);
  EXPECT_EQ(pastes.size(), 448u);
  const auto count = [&pastes](auto predicate) {
    return std::count_if(pastes.begin(), pastes.end(), predicate);
  };
  EXPECT_EQ(count([](auto p) { return bandOf(p.i) == Band::kPattern; }), 350);
  EXPECT_EQ(count([](auto p) { return bandOf(p.i) == Band::kSparse; }), 98);
  EXPECT_EQ(count([](auto p) { return p.j < 50; }), 23);
  EXPECT_EQ(count([](auto p) { return p.i == 30 && p.j == 30; }), 0);
  ASSERT_FALSE(pastes.empty());
  EXPECT_EQ((std::vector<int>{pastes[0].i, pastes[0].j, pastes[0].k}),
            (std::vector<int>{4, 864, 6}));
}

TEST(Test13RecipeTest, Bands) {
  struct Case {
    int32_t i;
    Band band;
  } cases[] = {
      {1, Band::kPattern},     {6665, Band::kPattern},   {6666, Band::kSparse},
      {9999, Band::kSparse},   {10000, Band::kQuiet},    {83339, Band::kQuiet},
      {83340, Band::kPattern}, {100050, Band::kPattern},
  };
  for (const Case& c : cases) EXPECT_EQ(bandOf(c.i), c.band) << "pass " << c.i;
}

// The bands by the rule as it is written: "if i < 10000 or i div 10 > 8333,
// the pattern band if also i < 6666 or 3 i > 50000, else the sparse band;
// otherwise the quiet band".
TEST(Test13RecipeTest, BandsAsTheRuleWritesThem) {
  for (int32_t i = 1; i <= kTest13Params.rows + kTest13Params.side; ++i) {
    const Band rule = i < 10000 || i / 10 > 8333
                          ? (i < 6666 || 3 * i > 50000 ? Band::kPattern : Band::kSparse)
                          : Band::kQuiet;
    ASSERT_EQ(bandOf(i), rule) << "pass " << i;
  }
}

}  // namespace

}  // namespace testgen
