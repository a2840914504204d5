// Test 07: the recipe of test 12 with its seed and a picture of 10000 rows, so
// that its file is test 12's apart from the header and the rows after 10001.

#ifndef RECIPES_TEST07_H_
#define RECIPES_TEST07_H_

#include "recipes/test12.h"

namespace testgen {

using Test07Recipe = Test12Recipe;

inline constexpr TestParams kTest07Params{.name = "control.07",
                                          .seed = kTest12Params.seed,
                                          .rows = 10000,
                                          .columns = 1000,
                                          .templates = 20,
                                          .side = 50};

}  // namespace testgen

#endif  // RECIPES_TEST07_H_
