// The levels of instruction set extensions that this machine runs, from the
// portable one up, for tests that run each kernel at every level.

#ifndef TESTING_EXTENSION_LEVELS_H_
#define TESTING_EXTENSION_LEVELS_H_

#include <ostream>
#include <string>
#include <vector>

#include "cpu/extensions.h"

namespace testgen {

// The levels that GEN_VECTORS can name on this machine.
inline std::vector<Extensions> testedLevels() { return extensionLevels(processorExtensions()); }

// Every level that a run could be held to on this machine: each width of
// vectors it runs, each with and without BMI2 and POPCNT where it has them,
// so that a kernel form chosen without one of them is run too.
inline std::vector<Extensions> forcedLevels() {
  const Extensions processor = processorExtensions();
  std::vector<Extensions> levels;
  for (const Extensions& width : testedLevels()) {
    for (const bool bmi2 : {false, true}) {
      for (const bool popcnt : {false, true}) {
        if ((bmi2 && !processor.bmi2) || (popcnt && !processor.popcnt)) continue;
        levels.push_back({width.vectors, bmi2, popcnt});
      }
    }
  }
  return levels;
}

inline std::vector<VectorWidth> testedWidths() {
  std::vector<VectorWidth> widths;
  for (const Extensions& level : testedLevels()) widths.push_back(level.vectors);
  return widths;
}

// "avx2", for a test's messages.
inline std::string describe(VectorWidth width) { return std::string(nameOf(width)); }

// "avx2+bmi2+popcnt", for a test's messages.
inline std::string describe(const Extensions& level) {
  return describe(level.vectors) + (level.bmi2 ? "+bmi2" : "") + (level.popcnt ? "+popcnt" : "");
}

// The level as describe() gives it, where a test prints its parameter.
inline void PrintTo(const Extensions& level, std::ostream* out) { *out << describe(level); }

// "avx2_bmi2_popcnt", for the name of a test run at `level`.
inline std::string testNameOf(const Extensions& level) {
  std::string name = describe(level);
  for (char& c : name) c = c == '+' ? '_' : c;
  return name;
}

}  // namespace testgen

#endif  // TESTING_EXTENSION_LEVELS_H_
