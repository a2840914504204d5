// gen09 writes control.09 into the current directory.

#include "recipes/test09.h"
#include "core/generation_frame.h"

int main() {
  Test09Recipe recipe;
  run(kTest09Params, recipe);
}
