// gen06 writes control.06 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test06.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test06Recipe<>>() == testgen::FastPath::kScanning);

int main() {
  // Of static storage: a recipe that keeps its templates is too large for the stack.
  static testgen::Test06Recipe<> recipe;
  testgen::run(testgen::kTest06Params, recipe);
}
