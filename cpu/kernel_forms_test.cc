/*
 * Calls the form that chooseForm picks for each level and compares the number it returns, which
 * tells the forms apart.
 */
#include "cpu/kernel_forms.h"

#include <gtest/gtest.h>

#include "testing/extension_levels.h"

namespace testgen {

namespace {

TEST(ChooseFormTest, TheWidestFormWhoseNeedsAreMet) {
  // Stand-ins for the functions of four forms.
  using Form = int (*)();
  constexpr Form kAll = [] { return 3; };
  constexpr Form kAvx512 = [] { return 2; };
  constexpr Form kAvx2 = [] { return 1; };
  constexpr Form kPortable = [] { return 0; };
  // The order matters: with the portable form first, every level would get 0.
  const KernelForm<Form> forms[] = {
      {{.vectors = VectorWidth::kAvx512, .bmi2 = true, .popcnt = true}, kAll},
      {kNeedsAvx512, kAvx512},
      {{.vectors = VectorWidth::kAvx2, .popcnt = true}, kAvx2},
      {kNeedsNothing, kPortable},
  };
  struct Case {
    // Filled as vectors, bmi2, popcnt: {kAvx512, false, true} fails the first form on bmi2 and
    // takes the second, giving 2.
    Extensions level;
    int chosen;
  } cases[] = {
      {{VectorWidth::kAvx512, true, true}, 3},
      {{VectorWidth::kAvx512, false, true}, 2},
      {{VectorWidth::kAvx512, true, false}, 2},
      {{VectorWidth::kAvx2, true, true}, 1},
      // AVX2 without POPCNT: the form that counts with it is not taken.
      {{VectorWidth::kAvx2, true, false}, 0},
      {{VectorWidth::kPortable, true, true}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    // Form is spelled out because it can't be deduced from an array through std::span.
    EXPECT_EQ(chooseForm<Form>(forms, c.level)(), c.chosen) << describe(c.level);
  }
}

}  // namespace

}  // namespace testgen
