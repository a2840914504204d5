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
  const std::string variable(kVectorsVariable);
  const char* setting = std::getenv(variable.c_str());
  const std::optional<Extensions> chosen = cappedExtensions(
      processorExtensions(),
      setting == nullptr ? std::nullopt : std::optional<std::string_view>(setting));
  if (chosen) return *chosen;
  std::fprintf(stderr, "%s: %s has the unknown value \"%s\"; it takes %s\n",
               program_invocation_short_name, variable.c_str(), setting,
               std::string(kVectorsValues).c_str());
  std::exit(kUnknownSetting);
}

}  // namespace testgen
