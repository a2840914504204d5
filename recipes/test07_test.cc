// control.07 is the start of control.12.

#include "recipes/test07.h"

#include <gtest/gtest.h>

#include "testing/test_file.h"

namespace testgen {

namespace {

TEST(Test07FileTest, PrefixOfTest12) {
  const TestFile shorter(generatedFile(kTest07Params.name), kTest07Params);
  const TestFile longer(generatedFile(kTest12Params.name), kTest12Params);
  // Same draws in the same order up to pass 10050: everything after the
  // header line is the start of control.12.
  const auto body = [](const TestFile& file) {
    return file.bytes().substr(file.header().size() + 2);
  };
  ASSERT_LT(body(shorter).size(), body(longer).size());
  EXPECT_TRUE(body(shorter) == body(longer).substr(0, body(shorter).size()));
}

}  // namespace

}  // namespace testgen
