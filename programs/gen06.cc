// gen06 writes control.06 into the current directory.

#include "core/generation_frame.h"
#include "recipes/test06.h"

int main() {
  testgen::Test06Recipe<> recipe;
  testgen::run(testgen::kTest06Params, recipe);
}
