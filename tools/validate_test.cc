// The validate program as its users run it: on the generated files, on
// broken copies, on paths it cannot read and on standard input.

#include <gtest/gtest.h>

#include <algorithm>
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

// Written out again because the constants of validate.cc are local to that file. The tests thus
// pin the numbers a caller sees.
constexpr int kAllValid = 42;
constexpr int kSomeInvalid = 43;
constexpr int kUsageError = 2;

// Runs validate with `arguments` in the test's folder, standard input read
// from `input`, standard output as `output` says.
RunResult runValidate(const std::vector<std::string>& arguments,
                      const std::string& input = "/dev/null",
                      StandardOutput output = StandardOutput::kCaptured) {
  // Paths handed to the program may be relative to this folder, which is the one the test itself
  // runs in.
  RunOptions options(std::filesystem::current_path().string());
  options.arguments = arguments;
  options.input = input;
  options.output = output;
  return runProgram(VALIDATE_PATH, options);
}

void writeFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before a program is run on it. Binary mode keeps each CR LF as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The generated files whose programs this build has.
std::vector<std::string> generatedFiles() {
  std::vector<std::string> paths;
  for (int test = 6; test <= 13; ++test) {
    // Pads to two digits: 6 becomes "06", 12 stays "12".
    std::string number = test < 10 ? "0" : "";
    number += std::to_string(test);
    // A test number without a program is skipped, so the list can be short or even empty; callers
    // need at least one entry.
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
// Starts at the colon so that each test can put its own path, or "<stdin>", in front.
constexpr std::string_view kBrokenSmallFileMessage =
    ":2:3: expected CR LF after 2 template digits, found \"1\"\n";

TEST(ValidateTest, AcceptsEveryGeneratedFile) {
  const std::vector<std::string> paths = generatedFiles();
  // With no generated files the loop below would pass without checking anything.
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    const RunResult run = runValidate({path});
    EXPECT_EQ(run.exitStatus, kAllValid) << path;
    EXPECT_EQ(run.errors, "") << path;
  }
  // The same files again in one run, which also covers going from one input to the next.
  const RunResult all = runValidate(paths);
  EXPECT_EQ(all.exitStatus, kAllValid);
  EXPECT_EQ(all.output + all.errors, "");
}

TEST(ValidateTest, NamesTheFirstFaultOfABrokenFile) {
  TemporaryDirectory folder;
  const std::string path = folder.file("control.12");
  writeFile(path, brokenSmallFile());
  const RunResult run = runValidate({path});
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  EXPECT_EQ(run.errors, path + std::string(kBrokenSmallFileMessage));
  EXPECT_EQ(run.output, "");
}

// Faults far into a real file, many read blocks in: the line and column are
// counted here from the bytes themselves.
TEST(ValidateTest, FindsFaultsDeepInAGeneratedFile) {
  const std::string original = readFile(generatedFiles().front());
  // Makes sure the middle of the file, where the digit is changed, lies at least 500,000 bytes in.
  ASSERT_GT(original.size(), 1000000u);
  TemporaryDirectory folder;
  const std::string path = folder.file("broken");

  std::string digitChanged = original;
  size_t offset = original.size() / 2;
  while (original[offset] != '0' && original[offset] != '1') ++offset;
  digitChanged[offset] = '2';
  // The byte at offset is a digit, so the search backwards stops at the LF that ends the previous
  // line. With that LF at 99 the line starts at 100, and an offset of 104 is column 5.
  const size_t lineStart = original.rfind('\n', offset) + 1;
  // The LFs before the line's start count the lines before it; one more makes the number 1-based.
  const auto line = std::count(original.begin(), original.begin() + lineStart, '\n') + 1;
  writeFile(path, digitChanged);
  RunResult run = runValidate({path});
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  const std::string position =
      path + ":" + std::to_string(line) + ":" + std::to_string(offset - lineStart + 1) + ": ";
  // rfind with position 0 matches only at the very start, so this tests a prefix. The rest of the
  // message is left open except for what was found.
  EXPECT_EQ(run.errors.rfind(position + "expected \"0\" or \"1\"", 0), 0u) << run.errors;
  EXPECT_NE(run.errors.find("found \"2\""), std::string::npos) << run.errors;

  // Without its last byte the file ends in the CR of its last line.
  writeFile(path, original.substr(0, original.size() - 1));
  // Every line ends with LF, so the number of LFs in the original is also the number of its last
  // line.
  const auto lastLine = std::count(original.begin(), original.end(), '\n');
  // The last byte is the final LF, so the search starts one byte before it and finds the end of
  // the line before.
  const size_t lastLineStart = original.rfind('\n', original.size() - 2) + 1;
  // For a size of 20 with the previous LF at 15, the line starts at 16 and its length is 20 - 1 -
  // 16 = 3: two digits and the CR. The fault is then expected at column 4, just past the last byte
  // left.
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
  // An extra empty line after a complete file. The small file has 10 lines, a header, two blocks
  // of 2 + 1 lines and 3 picture lines, so the surplus starts at 11:1.
  writeFile(second, smallTestFile() + "\r\n");
  // Valid files stand before, between and after the broken ones, so a fault must neither end the
  // run nor spill into the next file's result.
  const RunResult run = runValidate({valid, first, valid, second, valid});
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  EXPECT_EQ(run.errors, first + std::string(kBrokenSmallFileMessage) + second +
                            ":11:1: expected end of file after the 3 picture lines, found CR\n");
}

TEST(ValidateTest, AnUnreadablePathIsAUsageError) {
  TemporaryDirectory folder;
  const std::string missing = folder.file("missing");
  const std::string broken = folder.file("broken");
  writeFile(broken, brokenSmallFile());

  // The file is never created, so opening it fails. The folder below does open, and fails only
  // when it is read, hence the other message.
  RunResult run = runValidate({missing});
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

  // No argument and "-" must both lead to standard input.
  EXPECT_EQ(runValidate({}, valid).exitStatus, kAllValid);
  EXPECT_EQ(runValidate({"-"}, valid).exitStatus, kAllValid);
  const RunResult run = runValidate({}, broken);
  EXPECT_EQ(run.exitStatus, kSomeInvalid);
  EXPECT_EQ(run.errors, "<stdin>" + std::string(kBrokenSmallFileMessage));
  // Mixes a named file with standard input: the valid file adds no text, so the whole output is
  // the one message about "<stdin>".
  EXPECT_EQ(runValidate({valid, "-"}, broken).errors,
            "<stdin>" + std::string(kBrokenSmallFileMessage));
}

TEST(ValidateTest, HelpAndUnknownOptions) {
  const RunResult help = runValidate({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.output.rfind("usage: validate [FILE...]\n", 0), 0u) << help.output;
  EXPECT_EQ(help.errors, "");

  const RunResult unknown = runValidate({"-x"});
  EXPECT_EQ(unknown.exitStatus, kUsageError);
  // Searched for rather than compared whole, because the message goes on with a hint about --help.
  EXPECT_NE(unknown.errors.find("unknown option \"-x\""), std::string::npos) << unknown.errors;
}

TEST(ValidateTest, PrintsItsVersion) {
  const RunResult run = runValidate({"--version"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output,
            "validate (" + std::string(kProjectName) + ") " + std::string(kProjectVersion) + "\n");
  EXPECT_EQ(run.errors, "");
}

// Text that never reaches standard output is an error, not a success; a
// reader that has gone (a closed pipe) is not, as for the shell's tools.
TEST(ValidateTest, ReportsAStandardOutputThatFails) {
  const struct {
    StandardOutput output;
    const char* reason;
  } outputs[] = {{StandardOutput::kFullDevice, "No space left on device"},
                 {StandardOutput::kClosed, "Bad file descriptor"}};
  for (const auto& output : outputs) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(option) + ", " + output.reason);
      const RunResult run = runValidate({option}, "/dev/null", output.output);
      EXPECT_EQ(run.exitStatus, kUsageError);
      EXPECT_EQ(run.errors, "validate: standard output: " + std::string(output.reason) + "\n");
    }
    // A check prints nothing on standard output, so it has nothing to lose.
    TemporaryDirectory folder;
    const std::string valid = folder.file("valid");
    writeFile(valid, smallTestFile());
    const RunResult run = runValidate({valid}, "/dev/null", output.output);
    EXPECT_EQ(run.exitStatus, kAllValid) << output.reason;
    EXPECT_EQ(run.errors, "") << output.reason;
  }
  const RunResult run = runValidate({"--help"}, "/dev/null", StandardOutput::kClosedPipe);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
}

}  // namespace

}  // namespace testgen
