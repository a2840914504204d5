// gen11 writes control.11 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test11.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test11Recipe<>>() == testgen::FastPath::kQuietLines);

int main() {
  // Of static storage: a recipe that keeps its templates is too large for the stack.
  static testgen::Test11Recipe<> recipe;
  testgen::run(testgen::kTest11Params, recipe);
}
