// gen12 writes control.12 into the current directory.

#include "recipes/test12.h"
#include "core/generation_frame.h"

int main() {
  Test12Recipe recipe;
  run(kTest12Params, recipe);
}
