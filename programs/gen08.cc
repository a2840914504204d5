// gen08 writes control.08 into the current directory.

#include "fast/fast_run.h"
#include "recipes/test08.h"

// The recipe takes the fastest path there is for it.
static_assert(testgen::fastPathOf<testgen::Test08Recipe>() == testgen::FastPath::kQuietLines);

int main() {
  testgen::Test08Recipe recipe;
  testgen::run(testgen::kTest08Params, recipe);
}
