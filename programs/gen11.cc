// gen11 writes control.11 into the current directory.

#include "recipes/test11.h"
#include "core/generation_frame.h"

int main() {
  Test11Recipe<> recipe;
  run(kTest11Params, recipe);
}
