// The levels of instruction set extensions that this machine runs, from the
// portable one up, for tests that run each kernel at every level.

#ifndef TESTING_EXTENSION_LEVELS_H_
#define TESTING_EXTENSION_LEVELS_H_

#include <string>
#include <vector>

#include "cpu/extensions.h"

namespace testgen {

inline std::vector<Extensions> testedLevels() { return extensionLevels(processorExtensions()); }

inline std::vector<VectorWidth> testedWidths() {
  std::vector<VectorWidth> widths;
  for (const Extensions& level : testedLevels()) widths.push_back(level.vectors);
  return widths;
}

// "avx2", for a test's messages.
inline std::string describe(VectorWidth width) { return std::string(nameOf(width)); }

}  // namespace testgen

#endif  // TESTING_EXTENSION_LEVELS_H_
