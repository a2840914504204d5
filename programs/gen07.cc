// gen07 writes control.07 into the current directory.

#include "recipes/test07.h"
#include "core/generation_frame.h"

int main() {
  Test07Recipe recipe;
  run(kTest07Params, recipe);
}
