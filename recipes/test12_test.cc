// Known answers of control.12.

#include "recipes/test12.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/test_file.h"

namespace {

constexpr TestParams kParams = kTest12Params;

class Test12FileTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    file_ = new TestFile(generatedFile(kParams.name), kParams);
  }
  static void TearDownTestSuite() {
    delete file_;
    file_ = nullptr;
  }
  static TestFile* file_;
};

TestFile* Test12FileTest::file_ = nullptr;

TEST_F(Test12FileTest, LayoutAndProgress) {
  EXPECT_EQ(file_->size(), 100252059u);
  EXPECT_EQ(file_->header(), "100000 1000 20 50");
  EXPECT_EQ(file_->lines().size(), 1u + 20 * 51 + 100000);
  EXPECT_EQ(generatedProgress(kParams.name), expectedProgress(100050));
}

TEST_F(Test12FileTest, TemplatesHaveOneDefectEach) {
  std::string firstLine = "1";
  for (int group = 0; group < 12; ++group) firstLine += "0011";
  EXPECT_EQ(file_->templateLines(1)[0], firstLine + "0");

  // Template 1 draws column target 23 and row target 34; the background there is 1.
  EXPECT_EQ(cellsDiffering(file_->templateLines(1), 1, Test12Recipe::background),
            std::vector<Cell>({{34, 23}}));
  EXPECT_EQ(file_->templateLines(1)[33][22], '0');
  for (int k = 1; k <= kParams.templates; ++k) {
    EXPECT_EQ(cellsDiffering(file_->templateLines(k), 1, Test12Recipe::background).size(), 1u)
        << "template " << k;
  }
}

TEST_F(Test12FileTest, DefectPairs) {
  const std::vector<Cell> defects =
      cellsDiffering(file_->pictureLines(), 2, Test12Recipe::background);
  EXPECT_EQ(defects.size(), 7453u);

  // The first random defect, in picture line 20, schedules (45, 222); the
  // random defect at (32, 480) comes first and drops it.
  ASSERT_GE(defects.size(), 3u);
  EXPECT_EQ(defects[0], (Cell{21, 222}));
  EXPECT_EQ(file_->pictureLine(20)[221], '1');
  EXPECT_EQ(defects[1], (Cell{32, 480}));
  EXPECT_EQ(std::count(defects.begin(), defects.end(), Cell{45, 222}), 0);

  // The first completed pair: nothing comes between the random defect and
  // its partner 24 rows lower, and both show a 1 on a background 0.
  const auto random = std::find(defects.begin(), defects.end(), Cell{101, 691});
  ASSERT_NE(random, defects.end());
  ASSERT_NE(random + 1, defects.end());
  EXPECT_EQ(random[1], (Cell{125, 691}));
  EXPECT_EQ(file_->pictureLine(100)[690], '1');
  EXPECT_EQ(file_->pictureLine(124)[690], '1');
}

}  // namespace
