// gen06 writes control.06 into the current directory.

#include "recipes/test06.h"
#include "core/generation_frame.h"

int main() {
  Test06Recipe<> recipe;
  run(kTest06Params, recipe);
}
