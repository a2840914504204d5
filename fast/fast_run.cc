/*
 * Settles the vector extensions of a run from the processor and the environment; a refused setting
 * leaves its reason in `unknown` and ends the program.
 */
#include "fast/fast_run.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testgen {

namespace {

constexpr int kUnknownSetting = 2;

}  // namespace

Extensions chooseExtensions() {
  std::string unknown;
  if (const std::optional<Extensions> chosen =
          extensionsOfEnvironment(processorExtensions(), unknown)) {
    return *chosen;
  }
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, unknown.c_str());
  std::exit(kUnknownSetting);
}

}  // namespace testgen
