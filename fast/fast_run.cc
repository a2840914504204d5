/*
 * Settles a run's extensions from the processor and the environment, or prints a message and
 * exits, so a caller that gets control back has a usable set.
 */
#include "fast/fast_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "port/program_name.h"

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
  const std::string_view program = port::programName();
  // A string_view need not end in a null, so its length bounds what %.*s reads.
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               unknown.c_str());
  std::exit(kUnknownSetting);
}

}  // namespace testgen
