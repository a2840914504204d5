// The four tools under the faults that the generators hold under, run as
// their users run them: a limit of the address space, a standard output
// that is closed or whose reader has gone, an endless input. Each tool
// either does its work or says what failed, with a status of its own, and
// never dies by a signal or leaves a temporary file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/program_run.h"
#include "testing/test_file.h"

namespace testgen {

namespace {

constexpr int kOutOfMemoryStatus = 3;

// A tool's run on control.06 and how it ends when all is well; a wrong
// option, which ends it at once with `usageStatus`, shows from which limit
// on its own code runs.
struct ToolRun {
  const char* tool;
  std::vector<std::string> arguments;  // "FILE" stands for control.06
  int successStatus;
  int usageStatus;
};

std::vector<ToolRun> toolRuns() {
  return {
      {"validate", {"FILE"}, 42, 2},
      {"search", {"FILE"}, 0, 2},
      {"search", {"--list", "FILE"}, 0, 2},
      {"render", {"FILE", "-o", "image.png"}, 0, 2},
      {"sha256check", {"FILE"}, 0, 1},
      {"sha256check", {"-c", "SUMS"}, 0, 1},
  };
}

RunOptions optionsOf(const ToolRun& run, const TemporaryDirectory& folder) {
  RunOptions options(folder.path());
  for (const std::string& argument : run.arguments) {
    if (argument == "FILE") {
      options.arguments.push_back(generatedFile("control.06"));
    } else if (argument == "SUMS") {
      options.arguments.push_back(folder.file("sums"));
    } else {
      options.arguments.push_back(argument);
    }
  }
  options.input = "/dev/null";
  return options;
}

void writeSums(const TemporaryDirectory& folder) {
  // The manifest's line of control.06, from the project's own manifest.
  std::ifstream manifest(std::string(SOURCE_DIR) + "/SHA256SUMS");
  std::string line;
  while (std::getline(manifest, line)) {
    if (line.ends_with("control.06")) {
      std::ofstream(folder.file("sums")) << line.substr(0, 64) << "  "
                                         << generatedFile("control.06") << "\n";
    }
  }
}

// Under a series of limits of its address space, from the least with which
// the tool reaches its own code on, each tool either succeeds or reports
// the failed allocation with its status, and leaves nothing in its folder
// but what it was given. (Below that least limit the system cannot start the
// program at all: the kernel or the C library's start-up ends it.)
TEST(ToolFaultsTest, EveryLimitOfTheAddressSpaceGivesSuccessOrTheReport) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
  constexpr long long kStep = 128 << 10;
  constexpr long long kMostMemory = 256 << 20;
  for (const ToolRun& tool : toolRuns()) {
    SCOPED_TRACE(std::string(tool.tool) + " " + tool.arguments.front());
    TemporaryDirectory folder;
    writeSums(folder);
    const std::string program = programPath(tool.tool);
    long long limit = 256 << 10;
    for (;;) {
      RunOptions options(folder.path());
      options.arguments = {"--no-such-option"};
      options.addressSpaceLimit = limit;
      const RunResult run = runProgram(program, options);
      if (run.exitStatus == tool.usageStatus || run.exitStatus == kOutOfMemoryStatus) break;
      limit += kStep / 4;
      ASSERT_LT(limit, kMostMemory) << "the program does not start";
    }
    const long long start = limit;
    int successes = 0;
    for (; successes < 3; limit += kStep) {
      RunOptions options = optionsOf(tool, folder);
      options.addressSpaceLimit = limit;
      const RunResult run = runProgram(program, options);
      ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << " under " << limit
                               << " bytes (the program starts from " << start << ")";
      EXPECT_EQ(std::filesystem::exists(folder.file("image.png")) ? 2u : 1u,
                std::distance(std::filesystem::directory_iterator(folder.path()),
                              std::filesystem::directory_iterator()))
          << "under " << limit << " bytes";
      std::filesystem::remove(folder.file("image.png"));
      if (run.exitStatus == tool.successStatus) {
        ++successes;
        continue;
      }
      ASSERT_EQ(run.exitStatus, kOutOfMemoryStatus)
          << "under " << limit << " bytes: " << run.errors;
      ASSERT_EQ(run.errors, std::string(tool.tool) + ": Cannot allocate memory\n");
      ASSERT_LT(limit, kMostMemory) << "the program does not succeed";
    }
  }
}

// A standard output that is closed fails a tool only where the tool had
// something to write to it.
TEST(ToolFaultsTest, AClosedStandardOutputFailsOnlyWhatWritesToIt) {
  TemporaryDirectory folder;
  const std::string valid = generatedFile("control.06");
  std::ofstream(folder.file("broken"), std::ios::binary) << "1 1 1 1\r\n2";
  writeSums(folder);
  const struct {
    const char* tool;
    std::vector<std::string> arguments;
    int status;
    std::string errors;
  } cases[] = {
      {"validate", {valid}, 42, ""},
      {"validate", {folder.file("broken")}, 43,
       folder.file("broken") + ":2:1: expected \"0\" or \"1\" as digit 1 of 1 in line 1 of "
                               "template 1, found \"2\"\n"},
      {"validate", {"--version"}, 2, "validate: standard output: Bad file descriptor\n"},
      {"render", {valid, "-o", folder.file("image.png")}, 0, ""},
      {"search", {valid}, 2, "search: standard output: Bad file descriptor\n"},
      {"sha256check", {"-c", "--status", folder.file("sums")}, 0, ""},
      {"sha256check", {"-c", folder.file("sums")}, 1,
       "sha256check: standard output: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.arguments.front());
    RunOptions options(folder.path());
    options.arguments = c.arguments;
    options.output = StandardOutput::kClosed;
    options.input = "/dev/null";
    const RunResult run = runProgram(programPath(c.tool), options);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.errors, c.errors);
  }
  // The image was written whole, not into a descriptor it was given.
  EXPECT_TRUE(readFile(folder.file("image.png")).starts_with("\x89PNG"));
}

// A reader that stops early is no error: a pipe whose reader has gone takes
// no output, and the tool ends quietly with the status of its work.
TEST(ToolFaultsTest, AReaderThatHasGoneIsNoError) {
  TemporaryDirectory folder;
  const std::string valid = generatedFile("control.06");
  writeSums(folder);
  const struct {
    const char* tool;
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {"validate", {"--help"}, 0},
      {"search", {valid}, 0},
      {"search", {"--list", valid, valid}, 0},
      {"render", {"--version"}, 0},
      {"sha256check", {valid}, 0},
      {"sha256check", {"-c", folder.file("sums")}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.arguments.front());
    RunOptions options(folder.path());
    options.arguments = c.arguments;
    options.output = StandardOutput::kClosedPipe;
    options.input = "/dev/null";
    const RunResult run = runProgram(programPath(c.tool), options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.errors, "");
  }
}

// As a shell runs it: the list of control.13, far longer than a pipe holds,
// read only to its first line.
TEST(ToolFaultsTest, AListReadOnlyToItsFirstLineIsNoError) {
  TemporaryDirectory folder;
  RunOptions options(folder.path());
  options.arguments = {"-c", "\"$0\" --list \"$1\" | head -n 1; echo \"status ${PIPESTATUS[0]}\"",
                       programPath("search"), generatedFile("control.13")};
  const RunResult run = runProgram("/bin/bash", options);
  EXPECT_EQ(run.output, "template\torientation\trow\tcolumn\nstatus 0\n");
  EXPECT_EQ(run.errors, "");
}

// An endless run of digits where the header's first number stands ends each
// reader at the first digit too many, instead of reading for ever.
TEST(ToolFaultsTest, AnEndlessNumberIsAFaultOfTheInput) {
  const std::string message =
      "<stdin>:1:7: expected N (a number from 1 to 100000), found a number of more than 6 "
      "digits\n";
  const struct {
    const char* tool;
    const char* arguments;
    int status;
  } cases[] = {
      {"validate", "-", 43},
      {"search", "-", 43},
      {"render", "- -o image.png", 43},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    TemporaryDirectory folder;
    RunOptions options(folder.path());
    options.arguments = {"-c", "yes 1 | tr -d '\\n' | \"$0\" " + std::string(c.arguments),
                         programPath(c.tool)};
    const RunResult run = runProgram("/bin/bash", options);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.errors, message);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  }
}

}  // namespace

}  // namespace testgen
