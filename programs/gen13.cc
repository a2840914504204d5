// gen13 writes control.13 into the current directory.

#include "recipes/test13.h"
#include "core/generation_frame.h"

int main() {
  Test13Recipe<> recipe;
  run(kTest13Params, recipe);
}
