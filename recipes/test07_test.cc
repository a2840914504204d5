// Known answers of control.07, the short companion of control.12.

#include "recipes/test07.h"

#include <gtest/gtest.h>

#include "testing/test_file.h"

namespace {

TEST(Test07FileTest, LayoutDefectsAndProgress) {
  const TestFile file(generatedFile(kTest07Params.name), kTest07Params);
  EXPECT_EQ(file.size(), 10072058u);
  EXPECT_EQ(file.header(), "10000 1000 20 50");
  EXPECT_EQ(cellsDiffering(file.pictureLines(), 2, Test07Recipe::background).size(), 726u);
  EXPECT_EQ(generatedProgress(kTest07Params.name), expectedProgress(10050));
}

TEST(Test07FileTest, PrefixOfTest12) {
  const TestFile shorter(generatedFile(kTest07Params.name), kTest07Params);
  const TestFile longer(generatedFile(kTest12Params.name), kTest12Params);
  // Same draws in the same order up to pass 10050: everything after the
  // header line is the start of control.12.
  const auto body = [](const TestFile& file) { return file.bytes().substr(file.header().size() + 2); };
  ASSERT_LT(body(shorter).size(), body(longer).size());
  EXPECT_TRUE(body(shorter) == body(longer).substr(0, body(shorter).size()));
}

}  // namespace
