// gen09 writes control.09 into the current directory.

#include "core/generation_frame.h"
#include "recipes/test09.h"

int main() {
  testgen::Test09Recipe recipe;
  testgen::run(testgen::kTest09Params, recipe);
}
