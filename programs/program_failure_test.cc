// How a real program ends when an operation on its files fails: the test
// file flushed and closed, one report line, and the error code as status.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_writer.h"
#include "recipes/test07.h"
#include "recipes/test13.h"
#include "testing/program_run.h"
#include "testing/test_file.h"

namespace testgen {

namespace {

constexpr const char* kFile = "control.07";

std::vector<std::string> folderContents(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    names.push_back(std::filesystem::relative(entry.path(), path).string());
  }
  return names;
}

TEST(ProgramFailureTest, TestFileCannotBeCreated) {
  {
    TemporaryDirectory folder;
    ASSERT_EQ(::mkdir(folder.file(kFile).c_str(), 0755), 0);
    const RunResult run = runProgram(programPath("gen07"), RunOptions(folder.path()));
    EXPECT_EQ(run.exitStatus, EISDIR);
    EXPECT_EQ(run.output, "Runtime error 21 at creation of control.07.\r\n");
    EXPECT_EQ(folderContents(folder.path()), std::vector<std::string>{kFile});
  }
  {
    TemporaryDirectory folder;
    const std::string removed = folder.file("removed");
    ASSERT_EQ(::mkdir(removed.c_str(), 0755), 0);
    RunOptions options(removed);
    options.removeDirectory = true;
    const RunResult run = runProgram(programPath("gen07"), options);
    EXPECT_EQ(run.exitStatus, ENOENT);
    EXPECT_EQ(run.output, "Runtime error 2 at creation of control.07.\r\n");
    EXPECT_TRUE(folderContents(folder.path()).empty());
  }
}

TEST(ProgramFailureTest, DiskFull) {
  TemporaryDirectory folder;
  ASSERT_EQ(::symlink("/dev/full", folder.file(kFile).c_str()), 0);
  const RunResult run = runProgram(programPath("gen07"), RunOptions(folder.path()));
  EXPECT_EQ(run.exitStatus, ENOSPC);
  // The first write, of the first block, comes after pass 200.
  EXPECT_EQ(run.output, "100\r\n200\r\nRuntime error 28 at write to control.07.\r\n");
}

TEST(ProgramFailureTest, FileSizeLimitKeepsAPrefix) {
  const TestFile complete(generatedFile(kFile), kTest07Params);
  struct Case {
    long long limit;
    int status;
    const char* output;
  } cases[] = {
      // The limit falls inside the first block, which is written after pass
      // 200: the system stores part of it.
      {100000, 101, "100\r\n200\r\nRuntime error 101 at write to control.07.\r\n"},
      // The limit falls on the first block's end: the next write, after pass
      // 500, stores nothing.
      {FileWriter::kBlockSize, EFBIG,
       "100\r\n200\r\n300\r\n400\r\n500\r\nRuntime error 27 at write to control.07.\r\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory folder;
    RunOptions options(folder.path());
    options.fileSizeLimit = c.limit;
    const RunResult run = runProgram(programPath("gen07"), options);
    EXPECT_EQ(run.signal, 0) << c.limit;
    EXPECT_EQ(run.exitStatus, c.status) << c.limit;
    EXPECT_EQ(run.output, c.output) << c.limit;
    const std::string written = readFile(folder.file(kFile));
    EXPECT_EQ(written.size(), static_cast<size_t>(c.limit));
    EXPECT_EQ(written, complete.bytes().substr(0, written.size())) << c.limit;
    // The space reserved for the whole file is given back (blocks of 512
    // bytes; a 4 KiB block of the file system may be partly used).
    struct stat file;
    ASSERT_EQ(::stat(folder.file(kFile).c_str(), &file), 0);
    EXPECT_LE(file.st_blocks * 512, c.limit + 4096) << c.limit;
  }
}

TEST(ProgramFailureTest, StandardOutputCannotBeWritten) {
  const TestFile complete(generatedFile(kFile), kTest07Params);
  struct Case {
    StandardOutput output;
    int status;
  } cases[] = {
      {StandardOutput::kClosedPipe, EPIPE},
      {StandardOutput::kFullDevice, ENOSPC},
      // The test file must not take the free descriptor 1 of a closed
      // standard output: the progress lines would land in it.
      {StandardOutput::kClosed, EBADF},
  };
  for (const Case& c : cases) {
    TemporaryDirectory folder;
    RunOptions options(folder.path());
    options.output = c.output;
    const RunResult run = runProgram(programPath("gen07"), options);
    EXPECT_EQ(run.signal, 0) << c.status;
    EXPECT_EQ(run.exitStatus, c.status);
    // The progress lines fail only when they are written at the end; the
    // test file is complete, flushed and closed.
    EXPECT_TRUE(readFile(folder.file(kFile)) == complete.bytes()) << c.status;
  }
}

TEST(ProgramFailureTest, OlderFileReplacedAndArgumentsIgnored) {
  const TestFile complete(generatedFile(kFile), kTest07Params);
  for (size_t olderSize : {size_t{3}, complete.size() + 1000}) {
    TemporaryDirectory folder;
    {
      const std::string older(olderSize, '7');
      FILE* out = fopen(folder.file(kFile).c_str(), "wb");
      fwrite(older.data(), 1, older.size(), out);
      fclose(out);
    }
    RunOptions options(folder.path());
    options.arguments = {"--help", "control.99"};
    const RunResult run = runProgram(programPath("gen07"), options);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(readFile(folder.file(kFile)) == complete.bytes()) << olderSize;
    EXPECT_EQ(folderContents(folder.path()), std::vector<std::string>{kFile});
  }
}

// A writer stopped and continued (as by a shell's job control) while it
// waits on a FIFO whose reader is slow sees writes that store part of a
// block: each is continued with the rest, and the run succeeds.
TEST(ProgramFailureTest, StoppedWhileWritingIntoASlowFifo) {
  const TestFile complete(generatedFile(kFile), kTest07Params);
  TemporaryDirectory folder;
  ASSERT_EQ(::mkfifo(folder.file(kFile).c_str(), 0644), 0);
  RunningProgram program(programPath("gen07"), RunOptions(folder.path()));
  const int reader = ::open(folder.file(kFile).c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  std::string received;
  char buffer[8192];
  for (int reads = 0;; ++reads) {
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
    if (reads % 16 == 0 && reads < 1600) {
      program.send(SIGSTOP);
      ::usleep(200);
      program.send(SIGCONT);
    }
  }
  ::close(reader);
  const RunResult run = program.wait();
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_TRUE(received == complete.bytes()) << received.size() << " bytes";
}

// The signals that end a run early and are caught give back the disk space
// reserved for the part of the file not written, and then end the program
// as they would have: its parent still sees the signal.
TEST(ProgramFailureTest, AnEndingSignalGivesBackTheReservation) {
  const TestFile complete(generatedFile("control.13"), kTest13Params);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TemporaryDirectory folder;
    RunningProgram program(programPath("gen13"), RunOptions(folder.path()));
    // Stopped once the file has its first blocks, and then ended.
    struct stat file {};
    while (::stat(folder.file("control.13").c_str(), &file) != 0 ||
           file.st_size < static_cast<off_t>(FileWriter::kBlockSize)) {
      ::usleep(100);
    }
    program.stop();
    ASSERT_EQ(::stat(folder.file("control.13").c_str(), &file), 0);
    const bool reserved = file.st_blocks * 512 > static_cast<off_t>(complete.size() / 2);
    program.send(signal);
    program.send(SIGCONT);
    const RunResult run = program.wait();
    EXPECT_EQ(run.signal, signal);
    ASSERT_EQ(::stat(folder.file("control.13").c_str(), &file), 0);
    const std::string written = readFile(folder.file("control.13"));
    EXPECT_LT(written.size(), complete.size()) << signal;
    EXPECT_TRUE(written == complete.bytes().substr(0, written.size())) << signal;
    // Where the file system reserved the space (blocks of 512 bytes; a
    // block of the file system may be partly used).
    if (reserved) {
      EXPECT_LE(file.st_blocks * 512, file.st_size + 4096) << signal;
    }
  }
}

// A second run in the folder of a run still writing its file changes
// nothing in it: the file is held from its creation on, so the second run
// fails there with the error of the lock, and a signal that then ends the
// first cuts only the first's own file. Once the first has ended, a run
// writes the whole file.
TEST(ProgramFailureTest, ARunDoesNotTouchTheFileOfAnotherStillRunning) {
  const TestFile complete(generatedFile("control.13"), kTest13Params);
  TemporaryDirectory folder;
  const std::string path = folder.file("control.13");
  RunningProgram first(programPath("gen13"), RunOptions(folder.path()));
  struct stat file {};
  while (::stat(path.c_str(), &file) != 0 ||
         file.st_size < static_cast<off_t>(FileWriter::kBlockSize)) {
    ::usleep(100);
  }
  first.stop();
  const std::string before = readFile(path);

  const RunResult second = runProgram(programPath("gen13"), RunOptions(folder.path()));
  EXPECT_EQ(second.exitStatus, EWOULDBLOCK);
  EXPECT_EQ(second.output,
            "Runtime error " + std::to_string(EWOULDBLOCK) + " at creation of control.13.\r\n");
  EXPECT_TRUE(readFile(path) == before);

  first.send(SIGTERM);
  first.send(SIGCONT);
  EXPECT_EQ(first.wait().signal, SIGTERM);
  // The first run cuts its file to what it counts as written, which may be
  // a block short of what it had handed to the system when it was stopped.
  const std::string cut = readFile(path);
  EXPECT_LT(cut.size(), complete.size());
  EXPECT_TRUE(cut == complete.bytes().substr(0, cut.size()));

  const RunResult third = runProgram(programPath("gen13"), RunOptions(folder.path()));
  EXPECT_EQ(third.exitStatus, 0);
  EXPECT_TRUE(readFile(path) == complete.bytes());
}

// Under a series of limits of its address space, from the least with which
// the static program reaches its own code (where an unknown GEN_VECTORS ends
// it with status 2) on, a program either succeeds or reports that the memory
// of the run cannot be obtained; it never dies by a signal. The file is
// /dev/null, so that the runs that succeed write nothing to the disk.
TEST(ProgramFailureTest, EveryLimitOfTheAddressSpaceGivesSuccessOrTheReport) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
  constexpr long long kStep = 32 << 10;
  for (const char* test : {"06", "07", "11", "13"}) {
    SCOPED_TRACE(test);
    TemporaryDirectory folder;
    const std::string file = std::string("control.") + test;
    ASSERT_EQ(::symlink("/dev/null", folder.file(file).c_str()), 0);
    const std::string program = programPath(std::string("gen") + test);
    const auto runUnder = [&](long long limit, const char* vectors) {
      RunOptions options(folder.path());
      options.addressSpaceLimit = limit;
      if (vectors != nullptr) options.environment = {{"GEN_VECTORS", vectors}};
      return runProgram(program, options);
    };
    long long limit = 256 << 10;
    while (runUnder(limit, "none").exitStatus != 2) {
      limit += kStep;
      ASSERT_LT(limit, 64 << 20) << "the program does not start";
    }
    const long long start = limit;
    int successes = 0;
    for (; successes < 4; limit += kStep) {
      const RunResult run = runUnder(limit, nullptr);
      ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << " under " << limit
                               << " bytes (the program starts from " << start << ")";
      if (run.exitStatus == 0) {
        ++successes;
        continue;
      }
      ASSERT_EQ(run.exitStatus, 203) << "under " << limit << " bytes: " << run.output;
      ASSERT_EQ(run.output, "Runtime error 203 at allocation of row window.\r\n");
      ASSERT_EQ(successes, 0) << "a limit higher than one that succeeded fails";
      ASSERT_LT(limit, 64 << 20) << "the program does not succeed";
    }
  }
}

}  // namespace

}  // namespace testgen
