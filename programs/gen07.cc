// gen07 writes control.07 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test07.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test07Recipe>() == testgen::FastPath::kQuietLines);

int main() {
  // Of static storage: a recipe that keeps its templates is too large for the stack.
  static testgen::Test07Recipe recipe;
  testgen::run(testgen::kTest07Params, recipe);
}
