// validate checks test files of the template-search task: `validate FILE...`
// checks each file, `validate` alone checks standard input. See kUsage.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/input_reader.h"
#include "tools/messages.h"
#include "tools/standard_output.h"
#include "tools/tool_main.h"
#include "tools/version.h"

namespace testgen {
namespace {

// Turns the command line into a list of inputs, checks them one after another and folds their
// verdicts into one exit status. Options are taken from left to right before any input is opened,
// so help, version or an unknown option ends the run with nothing checked. The checking and the
// messages come from InputReader and reportInput; what is decided here is which status a verdict
// gets and which status wins.
constexpr std::string_view kTool = "validate";

constexpr int kAllValid = 42;
constexpr int kSomeInvalid = 43;
constexpr int kUsageError = 2;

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
    "could not be opened or read, an option is unknown, or standard output\n"
    "could not be written (2 wins over 43; the other files are still checked);\n"
    "3 the memory that the check needs could not be obtained. A reader of\n"
    "standard output that stops early (validate --help | head -1) is no\n"
    "failure.\n"
    "\n"
    "Options:\n"
    "  -h, --help  print this text and exit with status 0\n"
    "  --version   print the version and exit with status 0\n"
    "  --          take every later argument as a FILE\n";

// Checks one input and returns its status.
int checkPath(const std::string& path, InputReader& input) {
  const std::string_view name = inputName(path);
  const InputResult result = input.read(path);
  switch (reportInput(kTool, name, result)) {
    case InputVerdict::kInvalid:
      return kSomeInvalid;
    case InputVerdict::kUnreadable:
      return kUsageError;
    case InputVerdict::kValid:
      break;
  }
  return kAllValid;
}

// A usage error outranks an invalid file, which outranks a valid one.
int worse(int a, int b) {
  // Compared by rank, not by number: the larger of 2 and 43 is 43, yet the usage error 2 has to
  // win.
  if (a == kUsageError || b == kUsageError) return kUsageError;
  if (a == kSomeInvalid || b == kSomeInvalid) return kSomeInvalid;
  return kAllValid;
}

}  // namespace

int validateMain(int argc, char** argv) {
  CheckedStandardOutput output(kTool);
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A lone "-" and an empty argument count as paths, and after "--" so does everything, even
    // "--help".
    if (optionsEnded || argument == kStandardInputPath || argument.empty() || argument[0] != '-') {
      paths.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      // Returns at once, so paths given before the option are dropped unchecked; text that cannot
      // be written turns the 0 into 2.
      return output.writeWhole(kUsage) ? 0 : kUsageError;
    } else if (argument == "--version") {
      return output.writeWhole(versionLine(kTool)) ? 0 : kUsageError;
    } else {
      printError(kTool, "unknown option \"" + argument + "\"; \"validate --help\" tells the usage");
      return kUsageError;
    }
  }
  // Also reached by "validate --", which names no path.
  if (paths.empty()) paths.emplace_back(kStandardInputPath);

  InputReader input;
  int status = kAllValid;
  // Starting from kAllValid, the lowest rank, the status can only get worse: 42, 43, 42 end in 43,
  // and a 2 stays to the end.
  for (const std::string& path : paths) status = worse(status, checkPath(path, input));
  if (!output.close()) status = kUsageError;
  return status;
}

}  // namespace testgen

int main(int argc, char** argv) {
  return testgen::runTool(testgen::kTool, testgen::validateMain, argc, argv);
}
