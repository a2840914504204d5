#include "tools/tool_main.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "tools/messages.h"

namespace testgen {

int runTool(std::string_view tool, int (*toolMain)(int, char**), int argc, char** argv) {
  try {
    return toolMain(argc, argv);
  } catch (const std::bad_alloc&) {
    // Every object of the run is gone by now, and with them the memory they
    // held; the report itself allocates nothing.
    printError(tool, std::strerror(ENOMEM));
    return kOutOfMemoryStatus;
  }
}

}  // namespace testgen
