// gen13 writes control.13 into the current directory.

#include "core/generation_frame.h"
#include "recipes/test13.h"

int main() {
  testgen::Test13Recipe<> recipe;
  testgen::run(testgen::kTest13Params, recipe);
}
