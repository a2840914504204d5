// Test 12: the background (r + c div 2) mod 2, one defect per template, random
// defects at one cell in 30000, each with a partner 10 to 28 rows lower in the
// same column.

#ifndef RECIPES_TEST12_H_
#define RECIPES_TEST12_H_

#include "core/test_params.h"
#include "recipes/periodic_background_recipe.h"

namespace testgen {

inline constexpr PeriodicBackground kTest12Background{
    .rowDivisor = 1,
    .columnDivisor = 2,
    .defectBound = 30000,
    .partnerColumnOffset = 0,
    .partnerColumnBound = 1,  // yields 0 but is still drawn
    .partnerRowOffset = 10,
    .partnerRowBound = 10,
    .templateWithoutDefect = 0,
};

using Test12Recipe = PeriodicBackgroundRecipe<kTest12Background>;

inline constexpr TestParams kTest12Params{.name = "control.12",
                                          .seed = 136533001,
                                          .rows = 100000,
                                          .columns = 1000,
                                          .templates = 20,
                                          .side = 50};

}  // namespace testgen

#endif  // RECIPES_TEST12_H_
