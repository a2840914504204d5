#include "tools/vectors_setting.h"

#include <cstdlib>
#include <string>

#include "tools/messages.h"

namespace testgen {

std::optional<Extensions> extensionsOfTool(std::string_view tool) {
  const std::string variable(kVectorsVariable);
  const char* setting = std::getenv(variable.c_str());
  const std::optional<Extensions> chosen = cappedExtensions(
      processorExtensions(),
      setting == nullptr ? std::nullopt : std::optional<std::string_view>(setting));
  if (!chosen) {
    printError(tool, variable + " has the unknown value \"" + setting + "\"; it takes " +
                         std::string(kVectorsValues));
  }
  return chosen;
}

}  // namespace testgen
