// Known answers of the files of the periodic-background recipe: control.07,
// control.08, control.10 and control.12.

#include "recipes/periodic_background_recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "recipes/test07.h"
#include "recipes/test08.h"
#include "recipes/test10.h"
#include "recipes/test12.h"
#include "testing/test_file.h"

namespace testgen {

namespace {

std::string repeated(std::string_view group, int times) {
  std::string text;
  for (int n = 0; n < times; ++n) text += group;
  return text;
}

struct Case {
  TestParams params;
  int (*background)(int32_t, int32_t);
  size_t size;
  std::string templateFirstLine;   // of template 1
  Cell templateDefect;             // of template 1
  int templateWithoutDefect;       // 0: every template has one
  std::string_view pictureStarts;  // first digits of the first four picture lines
  // The first random defect, the partner cell that it schedules and the
  // random defect that comes before that partner and drops it.
  Cell firstDefect;
  Cell droppedPartner;
  Cell secondDefect;
  // The first completed pair: a random defect and its partner, with no defect between.
  Cell pairRandom;
  Cell pairPartner;
  size_t defects;
};

// clang-format off
const Case kCases[] = {
    {kTest12Params, Test12Recipe::Background::value, 100252059, "1" + repeated("0011", 12) + "0",
     {34, 23}, 0, "0101", {21, 222}, {45, 222}, {32, 480}, {101, 691}, {125, 691}, 7453},
    // The first 10000 picture lines of control.12.
    {kTest07Params, Test07Recipe::Background::value, 10072058, "1" + repeated("0011", 12) + "0",
     {34, 23}, 0, "0101", {21, 222}, {45, 222}, {32, 480}, {101, 691}, {125, 691}, 726},
    // Its first pair lies in one row: the partner is 5 columns to the right.
    {kTest08Params, Test08Recipe::Background::value, 100252059, repeated("01", 25), {21, 31}, 0,
     "1010", {4, 61}, {14, 82}, {6, 339}, {6, 927}, {6, 932}, 37172},
    {kTest10Params, Test10Recipe::Background::value, 100252059, repeated("10", 25), {27, 14}, 7, "0011",
     {3, 56}, {19, 56}, {3, 783}, {626, 19}, {638, 19}, 33626},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* out) { *out << c.params.name; }

class PeriodicBackgroundFileTest : public testing::TestWithParam<Case> {};

TEST_P(PeriodicBackgroundFileTest, LayoutAndProgress) {
  const Case& c = GetParam();
  const TestFile file(generatedFile(c.params.name), c.params);
  EXPECT_EQ(file.size(), c.size);
  EXPECT_EQ(file.header(), std::to_string(c.params.rows) + " 1000 20 50");
  EXPECT_EQ(file.lines().size(), 1u + 20 * 51 + static_cast<size_t>(c.params.rows));
  EXPECT_EQ(generatedProgress(c.params.name), expectedProgress(c.params.rows + 50));
}

TEST_P(PeriodicBackgroundFileTest, TemplatesHaveOneDefectEach) {
  const Case& c = GetParam();
  const TestFile file(generatedFile(c.params.name), c.params);
  EXPECT_EQ(file.templateLines(1)[0], c.templateFirstLine);
  EXPECT_EQ(cellsDiffering(file.templateLines(1), 1, c.background),
            std::vector<Cell>{c.templateDefect});
  for (int k = 1; k <= c.params.templates; ++k) {
    EXPECT_EQ(cellsDiffering(file.templateLines(k), 1, c.background).size(),
              k == c.templateWithoutDefect ? 0u : 1u)
        << "template " << k;
  }
}

TEST_P(PeriodicBackgroundFileTest, DefectPairs) {
  const Case& c = GetParam();
  const TestFile file(generatedFile(c.params.name), c.params);
  for (int line = 1; line <= 4; ++line) {
    EXPECT_EQ(file.pictureLine(line)[0], c.pictureStarts[line - 1]) << "line " << line;
  }

  const std::vector<Cell> defects = cellsDiffering(file.pictureLines(), 2, c.background);
  EXPECT_EQ(defects.size(), c.defects);
  ASSERT_GE(defects.size(), 2u);
  EXPECT_EQ(defects[0], c.firstDefect);
  EXPECT_EQ(defects[1], c.secondDefect);
  EXPECT_EQ(std::count(defects.begin(), defects.end(), c.droppedPartner), 0);

  const auto random = std::find(defects.begin(), defects.end(), c.pairRandom);
  ASSERT_LT(random + 1, defects.end());
  EXPECT_EQ(random[1], c.pairPartner);
  // Same column two rows apart, or same row: both show the same digit exactly
  // when the background does.
  EXPECT_EQ(file.pictureLine(c.pairRandom.row - 1)[c.pairRandom.column - 1] ==
                file.pictureLine(c.pairPartner.row - 1)[c.pairPartner.column - 1],
            c.background(c.pairRandom.row, c.pairRandom.column) ==
                c.background(c.pairPartner.row, c.pairPartner.column));
}

INSTANTIATE_TEST_SUITE_P(Files, PeriodicBackgroundFileTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return "Test" + std::string(info.param.params.name.substr(8));
                         });

}  // namespace

}  // namespace testgen
