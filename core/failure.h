// What ends a run early: an error code, which becomes the exit status, and the
// operation that failed, which the report line names.

#ifndef CORE_FAILURE_H_
#define CORE_FAILURE_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace testgen {

// Error codes of our own; any other code is the operating system's error number.
inline constexpr int kShortWrite = 101;   // a write stored fewer bytes than handed over
inline constexpr int kOutOfMemory = 203;  // the memory of the run could not be obtained

enum class Operation { kCreate, kWrite, kClose, kAllocate };

struct Failure {
  int code;  // the exit status: one of ours, or the system's error number
  Operation operation;
  std::string_view target;  // a file name, "standard output" or "row window"
};

inline constexpr std::string_view kStandardOutput = "standard output";
inline constexpr std::string_view kRowWindow = "row window";

// Longest report line: the fixed words, a code, the longest target, CR LF.
inline constexpr size_t kMaxReportLength = 160;

// Formats the report line, "Runtime error N at LOCATION." with CR LF, into
// `out` and returns its length. LOCATION names the operation and its target,
// as in "write to control.12".
// REQUIRES: out has kMaxReportLength bytes.
size_t formatReport(const Failure& failure, char* out);

}  // namespace testgen

#endif  // CORE_FAILURE_H_
