// gen13 writes control.13 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test13.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test13Recipe<>>() == testgen::FastPath::kQuietLines);

int main() {
  // Of static storage: a recipe that keeps its templates is too large for the stack.
  static testgen::Test13Recipe<> recipe;
  testgen::run(testgen::kTest13Params, recipe);
}
