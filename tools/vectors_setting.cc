/*
 * Passes the processor's extensions through extensionsOfEnvironment and, when that yields nothing,
 * prints the text it left in `unknown`.
 */
#include "tools/vectors_setting.h"

#include <string>

#include "tools/messages.h"

namespace testgen {

std::optional<Extensions> extensionsOfTool(std::string_view tool) {
  std::string unknown;
  const std::optional<Extensions> chosen = extensionsOfEnvironment(processorExtensions(), unknown);
  if (!chosen) printError(tool, unknown);
  return chosen;
}

}  // namespace testgen
