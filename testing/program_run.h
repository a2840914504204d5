// Runs a generator program of this build as a child process, in a folder of
// the test's choosing and with its standard output redirected.

#ifndef TESTING_PROGRAM_RUN_H_
#define TESTING_PROGRAM_RUN_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testgen {

// The path of `program` ("gen12") in this build.
std::string programPath(std::string_view program);

enum class StandardOutput {
  kCaptured,    // kept, and returned in RunResult::output
  kClosedPipe,  // a pipe whose reading end is already closed
  kFullDevice,  // /dev/full
  kClosed,      // no standard output at all: descriptor 1 is closed
};

// Whether this build runs under AddressSanitizer, whose shadow memory no
// limit of the address space leaves room for.
inline constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
    __has_feature(address_sanitizer);
#else
    false;
#endif

struct RunOptions {
  explicit RunOptions(std::string directory) : directory(std::move(directory)) {}

  std::string directory;  // the working directory of the run
  std::vector<std::string> arguments;
  StandardOutput output = StandardOutput::kCaptured;
  long long fileSizeLimit = -1;      // bytes a file may grow to, or -1 for no limit
  long long addressSpaceLimit = -1;  // bytes of address space, or -1 for no limit
  bool removeDirectory = false;      // remove the (empty) directory after entering it
  // Variables set in the program's environment, over those of the test's.
  std::vector<std::pair<std::string, std::string>> environment;
  // The file that standard input reads, or empty for the test's own.
  std::string input;
};

struct RunResult {
  int exitStatus = -1;  // -1 when ended by a signal
  int signal = 0;       // the signal that ended it, or 0
  std::string output;   // standard output, when captured
  std::string errors;   // standard error
};

RunResult runProgram(const std::string& path, const RunOptions& options);

// A program started as runProgram starts it, running while the test goes on.
class RunningProgram {
 public:
  RunningProgram(const std::string& path, const RunOptions& options);
  // Ends a program still running with SIGKILL.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Sends `signal` to the program. REQUIRES: wait() not called yet.
  void send(int signal);

  // Stops the program with SIGSTOP and returns once it has stopped, so that
  // it writes nothing more until it is sent SIGCONT. REQUIRES: wait() not
  // called yet.
  void stop();

  // Waits for the program to end. REQUIRES: called once.
  RunResult wait();

 private:
  int pid_ = -1;
  std::string capturePath_;
  std::string errorPath_;
};

// A fresh folder for one test, removed with everything in it at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// A character device node in `folder` with the numbers of the system's
// /dev/null (1, 3) or /dev/full (1, 7), for a test that writes to a device
// without risking the system's own; nothing where the test may not make one
// (it does not run as root) or use it (a file system mounted nodev).
std::optional<std::string> makeCharacterDevice(const TemporaryDirectory& folder,
                                               std::string_view name, unsigned major,
                                               unsigned minor);

// The whole content of a file, or an empty string when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace testgen

#endif  // TESTING_PROGRAM_RUN_H_
