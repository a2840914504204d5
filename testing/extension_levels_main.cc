// extension_levels: prints the levels of extensions that this machine runs,
// one a line from the portable one up, as GEN_VECTORS names them.

#include <cstdio>
#include <string>

#include "cpu/extensions.h"

int main() {
  for (const testgen::Extensions& level :
       testgen::extensionLevels(testgen::processorExtensions())) {
    std::printf("%s\n", std::string(testgen::nameOf(level.vectors)).c_str());
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
