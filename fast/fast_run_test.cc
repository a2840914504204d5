// How the programs choose the extensions they compute with.

#include "fast/fast_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cpu/extensions.h"
#include "testing/program_run.h"
#include "testing/test_file.h"

namespace testgen {

namespace {

bool isEmpty(const std::string& folder) { return std::filesystem::is_empty(folder); }

TEST(FastRunTest, AnUnknownVectorsSettingIsRefusedBeforeAnyFileIsCreated) {
  // Names match exactly: another case, a trailing blank or an unknown name is refused, not
  // corrected.
  for (const char* setting : {"sse4", "AVX2", "avx2 ", "none"}) {
    TemporaryDirectory folder;
    RunOptions options(folder.path());
    options.environment = {{std::string(kVectorsVariable), setting}};
    const RunResult run = runProgram(programPath("gen07"), options);
    EXPECT_EQ(run.exitStatus, 2) << setting;
    EXPECT_EQ(run.output, "") << setting;
    // The quotes around the setting belong to the message, so that the trailing blank of "avx2 "
    // must show in it.
    EXPECT_NE(run.errors.find(std::string("\"") + setting + "\""), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("portable, avx2 or avx512"), std::string::npos) << run.errors;
    EXPECT_TRUE(isEmpty(folder.path())) << setting;
  }
}

// Every level the setting can name writes the same bytes; a level the
// processor does not run gives its widest.
TEST(FastRunTest, EveryVectorsSettingWritesTheSameFile) {
  // Read once and compared with the output at each setting; were it empty, a run that wrote an
  // empty file would pass.
  const std::string expected = readFile(generatedFile("control.07"));
  ASSERT_FALSE(expected.empty());
  for (const char* setting : {"portable", "avx2", "avx512", ""}) {
    // A new folder for each setting, so that no run is judged by the file of the one before.
    TemporaryDirectory folder;
    RunOptions options(folder.path());
    options.environment = {{std::string(kVectorsVariable), setting}};
    const RunResult run = runProgram(programPath("gen07"), options);
    EXPECT_EQ(run.exitStatus, 0) << setting << ": " << run.errors;
    EXPECT_EQ(run.errors, "") << setting;
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the contents of both files on a
    // mismatch.
    EXPECT_TRUE(readFile(folder.file("control.07")) == expected) << setting;
  }
}

}  // namespace

}  // namespace testgen
