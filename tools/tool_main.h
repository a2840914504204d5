// The frame of every tool's main(): the tool runs, and when an allocation
// fails anywhere in it, the objects it made are destroyed (a temporary file
// is removed with its owner), the failure is reported on standard error as
// "TOOL: cannot allocate memory", and the tool ends with its own status.

#ifndef TOOLS_TOOL_MAIN_H_
#define TOOLS_TOOL_MAIN_H_

#include <string_view>

namespace testgen {

// The exit status of a tool that could not obtain the memory it needs,
// which no other outcome of any tool shares.
inline constexpr int kOutOfMemoryStatus = 3;

// Runs `toolMain` with the arguments and returns its status, or
// kOutOfMemoryStatus after the report.
int runTool(std::string_view tool, int (*toolMain)(int, char**), int argc, char** argv);

}  // namespace testgen

#endif  // TOOLS_TOOL_MAIN_H_
