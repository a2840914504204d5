// gen10 writes control.10 into the current directory.

#include "recipes/test10.h"
#include "core/generation_frame.h"

int main() {
  Test10Recipe recipe;
  run(kTest10Params, recipe);
}
