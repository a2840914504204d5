// gen12 writes control.12 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test12.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test12Recipe>() == testgen::FastPath::kQuietLines);

int main() {
  // Of static storage: a recipe that keeps its templates is too large for the stack.
  static testgen::Test12Recipe recipe;
  testgen::run(testgen::kTest12Params, recipe);
}
