// gen07 writes control.07 into the current directory.

#include "core/generation_frame.h"
#include "recipes/test07.h"

int main() {
  testgen::Test07Recipe recipe;
  testgen::run(testgen::kTest07Params, recipe);
}
