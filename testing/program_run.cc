/*
 * Starts a program with fork and execve under the limits, descriptors and environment a test asks
 * for, and collects how it ended. The RunningProgram constructor prepares files, arguments and
 * environment, then forks; startChild applies the options in the child. Captured output and errors
 * go to temporary files, so the program cannot block on a full pipe, and wait() reads them once it
 * has ended. pid_ ties the steps together: wait() sets it to -1, which tells the destructor that
 * nothing is left to end or remove.
 */
#include "testing/program_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testgen {

std::string programPath(std::string_view program) {
  return std::string(PROGRAM_DIR) + "/" + std::string(program);
}

namespace {

std::string temporaryBase() {
  const char* base = getenv("TMPDIR");
  // An empty TMPDIR counts as unset; paths built from it would otherwise start at the root.
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// The test's environment with `settings` over it, as "NAME=value" words.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& settings) {
  std::vector<std::string> words;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view word(*variable);
    // Only the first '=' ends the name: "A=b=c" gives "A".
    const std::string_view name = word.substr(0, word.find('='));
    bool overridden = false;
    for (const auto& setting : settings) overridden = overridden || setting.first == name;
    if (!overridden) words.emplace_back(word);
  }
  for (const auto& [name, value] : settings) words.push_back(name + "=" + value);
  return words;
}

// The pointers refer to the strings' own storage, so `words` must outlive them unchanged. execve
// needs the null at the end.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void startChild(const std::string& path, const RunOptions& options, int outputFd,
                             int errorFd, char* const* argv, char* const* envp) {
  // Each kind of setup failure has its own exit status, 120 to 125, which the test sees in
  // RunResult::exitStatus. _exit skips the exit handlers and buffered output copied from the test.
  if (::chdir(options.directory.c_str()) != 0) _exit(120);
  if (options.removeDirectory && ::rmdir(options.directory.c_str()) != 0) _exit(121);
  if (options.fileSizeLimit >= 0) {
    // The hard limit is lowered with the soft one, so that an unprivileged program cannot raise it
    // again. Zero is a real limit; only negative values mean none.
    const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                       static_cast<rlim_t>(options.fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
  }
  if (options.addressSpaceLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit),
                       static_cast<rlim_t>(options.addressSpaceLimit)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(122);
  }
  // The input first and its own descriptor closed, so that a closed
  // standard output stays closed, not taken by the input's descriptor.
  if (!options.input.empty()) {
    // Opened after chdir, so a relative path starts at the run's directory.
    const int inputFd = ::open(options.input.c_str(), O_RDONLY);
    if (inputFd < 0 || ::dup2(inputFd, STDIN_FILENO) < 0) _exit(125);
    // If descriptor 0 was closed, open may return 0 itself; closing it then would lose the input.
    if (inputFd != STDIN_FILENO) ::close(inputFd);
  }
  if (outputFd < 0) {
    ::close(STDOUT_FILENO);
  } else if (::dup2(outputFd, STDOUT_FILENO) < 0) {
    _exit(123);
  }
  if (::dup2(errorFd, STDERR_FILENO) < 0) _exit(123);
  // The program must protect itself from these; start it without protection.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
  ::execve(path.c_str(), argv, envp);
  _exit(124);
}

}  // namespace

RunningProgram::RunningProgram(const std::string& path, const RunOptions& options) {
  int outputFd = -1;
  switch (options.output) {
    case StandardOutput::kCaptured: {
      // mkstemp replaces the X's in place, so the member then holds the real file name.
      capturePath_ = temporaryBase() + "/gen-output-XXXXXX";
      outputFd = ::mkstemp(capturePath_.data());
      break;
    }
    case StandardOutput::kClosedPipe: {
      int ends[2];
      if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
      ::close(ends[0]);  // no reader ever exists
      outputFd = ends[1];
      break;
    }
    case StandardOutput::kFullDevice:
      outputFd = ::open("/dev/full", O_WRONLY);
      break;
    case StandardOutput::kClosed:
      break;
  }
  if (outputFd < 0 && options.output != StandardOutput::kClosed) {
    throw std::runtime_error("cannot set up standard output for " + path);
  }
  errorPath_ = temporaryBase() + "/gen-errors-XXXXXX";
  const int errorFd = ::mkstemp(errorPath_.data());
  if (errorFd < 0) throw std::runtime_error("cannot set up standard error for " + path);

  // The word lists are built before the fork because allocating memory is not async-signal-safe.
  std::vector<std::string> words{path};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  const std::vector<char*> argv = pointersTo(words);
  std::vector<std::string> variables = environmentWith(options.environment);
  const std::vector<char*> envp = pointersTo(variables);

  pid_ = ::fork();
  // startChild never returns, so what follows runs in the test's process only.
  if (pid_ == 0) startChild(path, options, outputFd, errorFd, argv.data(), envp.data());
  if (outputFd >= 0) ::close(outputFd);
  ::close(errorFd);
  if (pid_ < 0) throw std::runtime_error("fork failed");
}

RunningProgram::~RunningProgram() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  if (!capturePath_.empty()) ::unlink(capturePath_.c_str());
  ::unlink(errorPath_.c_str());
}

// After wait() pid_ is -1, which kill takes as every process the test may signal.
void RunningProgram::send(int signal) { ::kill(pid_, signal); }

void RunningProgram::stop() {
  ::kill(pid_, SIGSTOP);
  int status = 0;
  // WUNTRACED makes waitpid report a stop as well as an end.
  while (::waitpid(pid_, &status, WUNTRACED) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  if (!WIFSTOPPED(status)) throw std::runtime_error("the program ended instead of stopping");
}

RunResult RunningProgram::wait() {
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  // Once reaped, the process number may be given to another process.
  pid_ = -1;
  RunResult result;
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (!capturePath_.empty()) {
    result.output = readFile(capturePath_);
    ::unlink(capturePath_.c_str());
  }
  result.errors = readFile(errorPath_);
  ::unlink(errorPath_.c_str());
  return result;
}

RunResult runProgram(const std::string& path, const RunOptions& options) {
  return RunningProgram(path, options).wait();
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = temporaryBase() + "/gen-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The overload with an error code reports failures without throwing from the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::optional<std::string> makeCharacterDevice(const TemporaryDirectory& folder,
                                               std::string_view name, unsigned major,
                                               unsigned minor) {
  const std::string path = folder.file(name);
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0) return std::nullopt;
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) {
    ::unlink(path.c_str());
    return std::nullopt;
  }
  ::close(fd);
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // An empty or unopened file inserts nothing and sets only the stream's fail state, so str() is
  // still an empty string.
  content << in.rdbuf();
  return content.str();
}

}  // namespace testgen
