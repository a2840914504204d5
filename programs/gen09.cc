// gen09 writes control.09 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test09.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test09Recipe>() == testgen::FastPath::kQuietLines);

int main() {
  // Of static storage: a recipe that keeps its templates is too large for the stack.
  static testgen::Test09Recipe recipe;
  testgen::run(testgen::kTest09Params, recipe);
}
