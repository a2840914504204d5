// validate checks test files of the template-search task: `validate FILE...`
// checks each file, `validate` alone checks standard input. See kUsage.

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/format_checker.h"

namespace testgen {
namespace {

constexpr int kAllValid = 42;
constexpr int kSomeInvalid = 43;
constexpr int kUsageError = 2;

constexpr std::string_view kStandardInputName = "<stdin>";

constexpr std::string_view kUsage =
    "usage: validate [FILE...]\n"
    "\n"
    "Checks that each FILE is a test file of the template-search task, byte for\n"
    "byte: the header \"N M K S\", K blocks of S lines of S digits each followed\n"
    "by an empty line, then N lines of M digits; every line ends with CR LF.\n"
    "With no FILE, or for a FILE of \"-\", reads standard input, which messages\n"
    "call <stdin>.\n"
    "\n"
    "A valid file prints nothing. An invalid one prints one line on standard\n"
    "error, at its first fault (line and column 1-based, columns in bytes):\n"
    "  FILE:LINE:COLUMN: expected ..., found ...\n"
    "\n"
    "Exit status: 42 every file is valid; 43 some file is invalid; 2 a file\n"
    "could not be opened or read, or an option is unknown (2 wins over 43;\n"
    "the other files are still checked).\n"
    "\n"
    "Options:\n"
    "  -h, --help  print this text and exit with status 0\n"
    "  --          take every later argument as a FILE\n";

// The read block: big enough that a 100 MB file takes a few hundred reads,
// small enough to stay in the cache while it is checked.
constexpr size_t kBlockSize = size_t{1} << 18;

void printError(const std::string& text) {
  std::fputs(("validate: " + text + "\n").c_str(), stderr);
}

void printSystemError(std::string_view name, std::string_view what, int error) {
  printError(std::string(name) + ": " + std::string(what) + ": " + std::strerror(error));
}

// Reads `fd` to its end, or to its first fault, and returns its status.
int checkInput(int fd, std::string_view name, char* buffer) {
  FormatChecker checker;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, kBlockSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      printSystemError(name, "cannot read", errno);
      return kUsageError;
    }
    // Once a fault is found the rest of the input cannot change the verdict.
    if (n == 0 || !checker.feed(std::string_view(buffer, static_cast<size_t>(n)))) break;
  }
  const std::optional<Fault>& fault = checker.finish();
  if (!fault) return kAllValid;
  const std::string message = std::string(name) + ":" + std::to_string(fault->line) + ":" +
                              std::to_string(fault->column) + ": " + fault->message + "\n";
  std::fputs(message.c_str(), stderr);
  return kSomeInvalid;
}

int checkPath(const std::string& path, char* buffer) {
  if (path == "-") return checkInput(STDIN_FILENO, kStandardInputName, buffer);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    printSystemError(path, "cannot open", errno);
    return kUsageError;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const int status = checkInput(fd, path, buffer);
  ::close(fd);
  return status;
}

// A usage error outranks an invalid file, which outranks a valid one.
int worse(int a, int b) {
  if (a == kUsageError || b == kUsageError) return kUsageError;
  if (a == kSomeInvalid || b == kSomeInvalid) return kSomeInvalid;
  return kAllValid;
}

}  // namespace

int validateMain(int argc, char** argv) {
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      paths.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return 0;
    } else {
      printError("unknown option \"" + argument + "\"; \"validate --help\" tells the usage");
      return kUsageError;
    }
  }
  if (paths.empty()) paths.push_back("-");

  const std::unique_ptr<char[]> buffer(new char[kBlockSize]);
  int status = kAllValid;
  for (const std::string& path : paths) status = worse(status, checkPath(path, buffer.get()));
  return status;
}

}  // namespace testgen

int main(int argc, char** argv) { return testgen::validateMain(argc, argv); }
