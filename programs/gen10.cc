// gen10 writes control.10 into the current directory.

#include "core/generation_frame.h"
#include "recipes/test10.h"

int main() {
  testgen::Test10Recipe recipe;
  testgen::run(testgen::kTest10Params, recipe);
}
