// gen10 writes control.10 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test10.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test10Recipe>() == testgen::FastPath::kQuietLines);

int main() {
  // Of static storage: a recipe that keeps its templates is too large for the stack.
  static testgen::Test10Recipe recipe;
  testgen::run(testgen::kTest10Params, recipe);
}
