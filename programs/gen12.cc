// gen12 writes control.12 into the current directory.

#include "core/generation_frame.h"
#include "recipes/test12.h"

int main() {
  testgen::Test12Recipe recipe;
  testgen::run(testgen::kTest12Params, recipe);
}
