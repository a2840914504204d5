// Test 08: the checkerboard (r + c) mod 2, one defect per template, random
// defects at about one cell in 3000, each with a partner 3 to 21 columns to
// the right and 0 to 18 rows lower.

#ifndef RECIPES_TEST08_H_
#define RECIPES_TEST08_H_

#include "core/test_params.h"
#include "recipes/periodic_background_recipe.h"

namespace testgen {

inline constexpr PeriodicBackground kTest08Background{
    .rowDivisor = 1,
    .columnDivisor = 1,
    .defectBound = 3000,
    .partnerColumnOffset = 3,
    .partnerColumnBound = 10,
    .partnerRowOffset = 0,
    .partnerRowBound = 10,
    .templateWithoutDefect = 0,
};

using Test08Recipe = PeriodicBackgroundRecipe<kTest08Background>;

inline constexpr TestParams kTest08Params{.name = "control.08",
                                          .seed = 174410968,
                                          .rows = 100000,
                                          .columns = 1000,
                                          .templates = 20,
                                          .side = 50};

}  // namespace testgen

#endif  // RECIPES_TEST08_H_
