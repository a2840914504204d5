// gen11 writes control.11 into the current directory.

#include "core/generation_frame.h"
#include "recipes/test11.h"

int main() {
  testgen::Test11Recipe<> recipe;
  testgen::run(testgen::kTest11Params, recipe);
}
