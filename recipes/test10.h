// Test 10: the background (r div 2 + c) mod 2, one defect per template but
// template 7, random defects at about one cell in 3000, each with a partner
// 10 to 28 rows lower in the same column.

#ifndef RECIPES_TEST10_H_
#define RECIPES_TEST10_H_

#include "core/test_params.h"
#include "recipes/periodic_background_recipe.h"

namespace testgen {

inline constexpr PeriodicBackground kTest10Background{
    .rowDivisor = 2,
    .columnDivisor = 1,
    .defectBound = 3000,
    .partnerColumnOffset = 0,
    .partnerColumnBound = 1,  // yields 0 but is still drawn
    .partnerRowOffset = 10,
    .partnerRowBound = 10,
    .templateWithoutDefect = 7,
};

using Test10Recipe = PeriodicBackgroundRecipe<kTest10Background>;

inline constexpr TestParams kTest10Params{.name = "control.10",
                                          .seed = 106181410,
                                          .rows = 100000,
                                          .columns = 1000,
                                          .templates = 20,
                                          .side = 50};

}  // namespace testgen

#endif  // RECIPES_TEST10_H_
