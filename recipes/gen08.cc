// gen08 writes control.08 into the current directory.

#include "recipes/test08.h"
#include "support/generation_frame.h"

int main() {
  Test08Recipe recipe;
  run(kTest08Params, recipe);
}
