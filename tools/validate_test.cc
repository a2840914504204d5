// The validate program as its users run it: on the generated files, on
// broken copies, on paths it cannot read and on standard input.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "format/small_test_file.h"
#include "testing/program_run.h"
#include "testing/test_file.h"
#include "tools/version.h"

namespace testgen {

namespace {

constexpr int kAllValid = 42;
constexpr int kSomeInvalid = 43;
constexpr int kUsageError = 2;

struct ValidateRun {
  int exitStatus = -1;  // -1 when ended by a signal
  std::string output;
  std::string errors;
};

// Runs validate with `arguments`, standard input read from `input`, standard
// output as `output` says, with SIGPIPE at its default.
ValidateRun runValidate(const std::vector<std::string>& arguments,
                        const std::string& input = "/dev/null",
                        StandardOutput output = StandardOutput::kCaptured) {
  TemporaryDirectory folder;
  const std::string outputPath = folder.file("output");
  const std::string errorPath = folder.file("errors");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  int pipeEnds[2] = {-1, -1};
  switch (output) {
    case StandardOutput::kCaptured:
      posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT, 0644);
      break;
    case StandardOutput::kFullDevice:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case StandardOutput::kClosedPipe:
      if (::pipe(pipeEnds) != 0) return {};
      ::close(pipeEnds[0]);  // no reader ever exists
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
      break;
    case StandardOutput::kClosed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> words{VALIDATE_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, VALIDATE_PATH, &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  ValidateRun run;
  if (spawned != 0) return run;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  run.output = readFile(outputPath);
  run.errors = readFile(errorPath);
  return run;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The generated files whose programs this build has.
std::vector<std::string> generatedFiles() {
  std::vector<std::string> paths;
  for (int test = 6; test <= 13; ++test) {
    std::string number = test < 10 ? "0" : "";
    number += std::to_string(test);
    if (std::filesystem::exists(programPath("gen" + number))) {
      paths.push_back(generatedFile("control." + number));
    }
  }
  return paths;
}

// The small file with its first template line one digit too long.
std::string brokenSmallFile() {
  return std::string(kSmallHeader) + "1" + smallTestFile().substr(kSmallHeader.size());
}
constexpr std::string_view kBrokenSmallFileMessage =
    ":2:3: expected CR LF after 2 template digits, found \"1\"\n";

TEST(ValidateTest, AcceptsEveryGeneratedFile) {
  const std::vector<std::string> paths = generatedFiles();
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    const ValidateRun run = runValidate({path});
    EXPECT_EQ(run.exitStatus, kAllValid) << path;
    EXPECT_EQ(run.errors, "") << path;
  }
  const ValidateRun all = runValidate(paths);
  EXPECT_EQ(all.exitStatus, kAllValid);
  EXPECT_EQ(all.output + all.errors, "");
}

TEST(ValidateTest, NamesTheFirstFaultOfABrokenFile) {
  TemporaryDirectory folder;
  const std::string path = folder.file("control.12");
  writeFile(path, brokenSmallFile());
  const ValidateRun run = runValidate({path});
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  EXPECT_EQ(run.errors, path + std::string(kBrokenSmallFileMessage));
  EXPECT_EQ(run.output, "");
}

// Faults far into a real file, many read blocks in: the line and column are
// counted here from the bytes themselves.
TEST(ValidateTest, FindsFaultsDeepInAGeneratedFile) {
  const std::string original = readFile(generatedFiles().front());
  ASSERT_GT(original.size(), 1000000u);
  TemporaryDirectory folder;
  const std::string path = folder.file("broken");

  std::string digitChanged = original;
  size_t offset = original.size() / 2;
  while (original[offset] != '0' && original[offset] != '1') ++offset;
  digitChanged[offset] = '2';
  const size_t lineStart = original.rfind('\n', offset) + 1;
  const auto line = std::count(original.begin(), original.begin() + lineStart, '\n') + 1;
  writeFile(path, digitChanged);
  ValidateRun run = runValidate({path});
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  const std::string position =
      path + ":" + std::to_string(line) + ":" + std::to_string(offset - lineStart + 1) + ": ";
  EXPECT_EQ(run.errors.rfind(position + "expected \"0\" or \"1\"", 0), 0u) << run.errors;
  EXPECT_NE(run.errors.find("found \"2\""), std::string::npos) << run.errors;

  // Without its last byte the file ends in the CR of its last line.
  writeFile(path, original.substr(0, original.size() - 1));
  const auto lastLine = std::count(original.begin(), original.end(), '\n');
  const size_t lastLineStart = original.rfind('\n', original.size() - 2) + 1;
  const size_t lastLineLength = original.size() - 1 - lastLineStart;  // with its CR
  run = runValidate({path});
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  EXPECT_EQ(run.errors, path + ":" + std::to_string(lastLine) + ":" +
                            std::to_string(lastLineLength + 1) +
                            ": expected LF after CR, found end of file\n");
}

TEST(ValidateTest, ChecksEveryFileAndReportsEachInvalidOne) {
  TemporaryDirectory folder;
  const std::string valid = folder.file("valid");
  const std::string first = folder.file("first");
  const std::string second = folder.file("second");
  writeFile(valid, smallTestFile());
  writeFile(first, brokenSmallFile());
  writeFile(second, smallTestFile() + "\r\n");
  const ValidateRun run = runValidate({valid, first, valid, second, valid});
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  EXPECT_EQ(run.errors, first + std::string(kBrokenSmallFileMessage) + second +
                            ":11:1: expected end of file after the 3 picture lines, found CR\n");
}

TEST(ValidateTest, AnUnreadablePathIsAUsageError) {
  TemporaryDirectory folder;
  const std::string missing = folder.file("missing");
  const std::string broken = folder.file("broken");
  writeFile(broken, brokenSmallFile());

  ValidateRun run = runValidate({missing});
  EXPECT_EQ(run.exitStatus, kUsageError);
  EXPECT_EQ(run.errors, "validate: " + missing + ": cannot open: No such file or directory\n");

  run = runValidate({folder.path()});
  EXPECT_EQ(run.exitStatus, kUsageError);
  EXPECT_EQ(run.errors, "validate: " + folder.path() + ": cannot read: Is a directory\n");

  // The other files are still checked; the usage error sets the status.
  run = runValidate({missing, broken});
  EXPECT_EQ(run.exitStatus, kUsageError);
  EXPECT_NE(run.errors.find(broken + std::string(kBrokenSmallFileMessage)), std::string::npos)
      << run.errors;
}

TEST(ValidateTest, ReadsStandardInput) {
  TemporaryDirectory folder;
  const std::string valid = folder.file("valid");
  const std::string broken = folder.file("broken");
  writeFile(valid, smallTestFile());
  writeFile(broken, brokenSmallFile());

  EXPECT_EQ(runValidate({}, valid).exitStatus, kAllValid);
  EXPECT_EQ(runValidate({"-"}, valid).exitStatus, kAllValid);
  const ValidateRun run = runValidate({}, broken);
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  EXPECT_EQ(run.errors, "<stdin>" + std::string(kBrokenSmallFileMessage));
  EXPECT_EQ(runValidate({valid, "-"}, broken).errors,
            "<stdin>" + std::string(kBrokenSmallFileMessage));
}

TEST(ValidateTest, HelpAndUnknownOptions) {
  const ValidateRun help = runValidate({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.output.rfind("usage: validate [FILE...]\n", 0), 0u) << help.output;
  EXPECT_EQ(help.errors, "");

  const ValidateRun unknown = runValidate({"-x"});
  EXPECT_EQ(unknown.exitStatus, kUsageError);
  EXPECT_NE(unknown.errors.find("unknown option \"-x\""), std::string::npos) << unknown.errors;
}

TEST(ValidateTest, PrintsItsVersion) {
  const ValidateRun run = runValidate({"--version"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output,
            "validate (" + std::string(kProjectName) + ") " + std::string(kProjectVersion) + "\n");
  EXPECT_EQ(run.errors, "");
}

// Text that never reaches standard output is an error, not a success.
TEST(ValidateTest, ReportsAStandardOutputThatFails) {
  const struct {
    StandardOutput output;
    const char* reason;
  } outputs[] = {{StandardOutput::kFullDevice, "No space left on device"},
                 {StandardOutput::kClosedPipe, "Broken pipe"}};
  for (const auto& output : outputs) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(option) + ", " + output.reason);
      const ValidateRun run = runValidate({option}, "/dev/null", output.output);
      EXPECT_EQ(run.exitStatus, kUsageError);
      EXPECT_EQ(run.errors, "validate: standard output: " + std::string(output.reason) + "\n");
    }
    // A check prints nothing on standard output, so it has nothing to lose.
    TemporaryDirectory folder;
    const std::string valid = folder.file("valid");
    writeFile(valid, smallTestFile());
    const ValidateRun run = runValidate({valid}, "/dev/null", output.output);
    EXPECT_EQ(run.exitStatus, kAllValid) << output.reason;
    EXPECT_EQ(run.errors, "") << output.reason;
  }
}

}  // namespace

}  // namespace testgen
