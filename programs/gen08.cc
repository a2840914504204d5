// gen08 writes control.08 into the current directory.

#include "recipes/test08.h"
#include "core/generation_frame.h"

int main() {
  Test08Recipe recipe;
  run(kTest08Params, recipe);
}
