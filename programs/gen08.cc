// gen08 writes control.08 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test08.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test08Recipe>() == testgen::FastPath::kQuietLines);

int main() {
  // Of static storage: a recipe that keeps its templates is too large for the stack.
  static testgen::Test08Recipe recipe;
  testgen::run(testgen::kTest08Params, recipe);
}
