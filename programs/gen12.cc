// gen12 writes control.12 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test12.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test12Recipe>() == testgen::FastPath::kQuietLines);

int main() {
  testgen::Test12Recipe recipe;
  testgen::run(testgen::kTest12Params, recipe);
}
