// The extensions a tool computes with: those of the processor, capped by
// GEN_VECTORS as the generators cap theirs.

#ifndef TOOLS_VECTORS_SETTING_H_
#define TOOLS_VECTORS_SETTING_H_

#include <optional>
#include <string_view>

#include "cpu/extensions.h"

namespace testgen {

// Nothing, after a message on standard error that names `tool`, where
// GEN_VECTORS has a value that it does not know.
std::optional<Extensions> extensionsOfTool(std::string_view tool);

}  // namespace testgen

#endif  // TOOLS_VECTORS_SETTING_H_
