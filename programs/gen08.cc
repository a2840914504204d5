// gen08 writes control.08 into the current directory.

#include "core/generation_frame.h"
#include "recipes/test08.h"

int main() {
  testgen::Test08Recipe recipe;
  testgen::run(testgen::kTest08Params, recipe);
}
