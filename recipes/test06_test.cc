// Known answers of control.06.

#include "recipes/test06.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/paste_log.h"
#include "testing/test_file.h"

namespace testgen {

namespace {

TEST(Test06FileTest, LayoutAndProgress) {
  const TestFile file(generatedFile(kTest06Params.name), kTest06Params);
  EXPECT_EQ(file.size(), 10014447u);
  EXPECT_EQ(file.header(), "10000 998 15 30");
  EXPECT_EQ(file.lines().size(), 1u + 15 * 31 + 10000);
  EXPECT_EQ(generatedProgress(kTest06Params.name), expectedProgress(10030));
}

TEST(Test06FileTest, TemplatesAndFirstPaste) {
  const TestFile file(generatedFile(kTest06Params.name), kTest06Params);
  // The 9th to the 38th draw: the eight draws of startTemplate come first.
  EXPECT_EQ(file.templateLines(1)[0], "111101111110001111000000100110");
  // The paste at (30, 30) uses template 11; its line 1 falls in row 1,
  // which is never written. A later paste covers column 30 of rows 23 .. 30.
  const std::vector<std::string_view> template11 = file.templateLines(11);
  for (int line = 1; line <= 29; ++line) {
    EXPECT_EQ(file.pictureLine(line).substr(0, 29), template11[line].substr(0, 29))
        << "picture line " << line;
  }
}

TEST(Test06RecipeTest, Pastes) {
  const std::vector<PasteEvent> pastes = pastesOf<Test06Recipe>(kTest06Params);
  EXPECT_EQ(pastes.size(), 2520u);
  EXPECT_EQ(std::count_if(pastes.begin(), pastes.end(), [](auto p) { return p.startsRun; }), 44);
  EXPECT_EQ(std::count_if(pastes.begin(), pastes.end(), [](auto p) { return p.j < 30; }), 81);
  ASSERT_FALSE(pastes.empty());
  EXPECT_EQ(pastes[0].i, 30);
  EXPECT_EQ(pastes[0].j, 30);
  EXPECT_EQ(pastes[0].k, 11);
  EXPECT_TRUE(pastes[0].startsRun);
  EXPECT_TRUE(
      std::any_of(pastes.begin(), pastes.end(), [](auto p) { return p.i == 52 && p.j == 59; }));
}

}  // namespace

}  // namespace testgen
