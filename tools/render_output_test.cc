// Where render's image goes, run as its users run it: OUT is replaced only
// where it is a new name or a regular file; a link leads to the file that is
// replaced; a device or a FIFO is written as it is; a folder is refused; and
// a write that fails says what the system said, leaving nothing behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testing/program_run.h"

namespace testgen {

namespace {

constexpr int kDrawn = 0;
constexpr int kUsageError = 2;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// A valid file of a few lines.
constexpr std::string_view kSmallFile = "2 4 1 1\r\n1\r\n\r\n0101\r\n1010\r\n";

std::vector<std::string> sortedNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

RunResult runRender(const std::string& folder, const std::vector<std::string>& arguments,
                    long long fileSizeLimit = -1) {
  RunOptions options(folder);
  options.arguments = arguments;
  options.input = "/dev/null";
  options.fileSizeLimit = fileSizeLimit;
  return runProgram(RENDER_PATH, options);
}

bool isPng(const std::string& bytes) { return bytes.starts_with(kPngSignature); }

TEST(RenderOutputTest, ALinkLeadsToTheFileThatIsReplaced) {
  TemporaryDirectory folder;
  std::ofstream(folder.file("input"), std::ios::binary) << kSmallFile;
  std::filesystem::create_directory(folder.file("images"));
  std::ofstream(folder.file("images/target.png")) << "old";
  std::filesystem::create_symlink("images/target.png", folder.file("link.png"));
  std::filesystem::create_symlink("link.png", folder.file("link-to-link.png"));
  std::filesystem::create_symlink(folder.file("images/new.png"), folder.file("dangling.png"));
  const struct {
    const char* out;
    const char* image;  // where the image lands
  } cases[] = {
      {"link.png", "images/target.png"},
      {"link-to-link.png", "images/target.png"},
      {"dangling.png", "images/new.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    std::ofstream(folder.file("images/target.png")) << "old";
    const RunResult run = runRender(folder.path(), {"input", "-o", c.out});
    EXPECT_EQ(run.exitStatus, kDrawn) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file(c.out)));
    EXPECT_TRUE(isPng(readFile(folder.file(c.image))));
  }
  EXPECT_EQ(sortedNamesIn(folder.file("images")),
            (std::vector<std::string>{"new.png", "target.png"}));
  EXPECT_EQ(sortedNamesIn(folder.path()),
            (std::vector<std::string>{"dangling.png", "images", "input", "link-to-link.png",
                                      "link.png"}));
}

TEST(RenderOutputTest, ADeviceOrAFifoIsWrittenAsItIs) {
  TemporaryDirectory folder;
  std::ofstream(folder.file("input"), std::ios::binary) << kSmallFile;

  // The null device takes the image; the full one fails with the reason the
  // system gives; both stay the devices they are. The devices are made in
  // the test's folder, so that a render that replaced them would not
  // replace the system's.
  const std::optional<std::string> null = makeCharacterDevice(folder, "null", 1, 3);
  const std::optional<std::string> full = makeCharacterDevice(folder, "full", 1, 7);
  if (null && full) {
    const struct {
      const char* device;
      int status;
      std::string errors;
    } devices[] = {
        {"null", kDrawn, ""},
        {"full", kUsageError, "render: cannot write full: No space left on device\n"},
    };
    for (const auto& c : devices) {
      SCOPED_TRACE(c.device);
      const RunResult run = runRender(folder.path(), {"input", "-o", c.device});
      EXPECT_EQ(run.exitStatus, c.status);
      EXPECT_EQ(run.errors, c.errors);
      EXPECT_TRUE(std::filesystem::is_character_file(folder.file(c.device)));
    }
    std::filesystem::remove(*null);
    std::filesystem::remove(*full);
  }

  // A FIFO gives the image to the reader at its other end, which is open
  // before render starts (and does not wait for a writer), so that a FIFO
  // replaced by a file fails the test instead of hanging it.
  const std::string fifo = folder.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const RunResult run = runRender(folder.path(), {"input", "-o", "fifo"});
  EXPECT_EQ(run.exitStatus, kDrawn) << run.errors;
  std::string received(1 << 16, '\0');
  const ssize_t got = ::read(reader, received.data(), received.size());
  ::close(reader);
  received.resize(got > 0 ? static_cast<size_t>(got) : 0);
  EXPECT_TRUE(isPng(received));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(sortedNamesIn(folder.path()), (std::vector<std::string>{"fifo", "input"}));

  // Standard output by its name, a pipe here: the system's link to it is
  // followed as the system follows it.
  RunOptions options(folder.path());
  options.arguments = {"-c", "\"$0\" input -o /dev/stdout | cat >piped; echo ${PIPESTATUS[0]}",
                       RENDER_PATH};
  const RunResult piped = runProgram("/bin/bash", options);
  EXPECT_EQ(piped.output, "0\n");
  EXPECT_EQ(piped.errors, "");
  EXPECT_TRUE(isPng(readFile(folder.file("piped"))));
}

TEST(RenderOutputTest, WhatCannotBeWrittenSaysWhyAndLeavesNothing) {
  TemporaryDirectory folder;
  std::ofstream(folder.file("input"), std::ios::binary) << kSmallFile;
  std::filesystem::create_directory(folder.file("folder"));
  std::filesystem::create_symlink("folder", folder.file("link-to-folder"));
  const struct {
    const char* name;
    std::string out;
    long long fileSizeLimit;
    std::string reason;
  } cases[] = {
      {"a folder's name with its slash", "folder/", -1, "Is a directory"},
      {"a link to a folder", "link-to-folder", -1, "Is a directory"},
      // The image is larger than the limit: the write fails, no signal ends
      // the program, and the temporary file goes.
      {"a file-size limit", "image.png", 100, "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = runRender(folder.path(), {"input", "-o", c.out}, c.fileSizeLimit);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, kUsageError);
    EXPECT_EQ(run.errors, "render: cannot write " + c.out + ": " + c.reason + "\n");
    EXPECT_EQ(sortedNamesIn(folder.path()),
              (std::vector<std::string>{"folder", "input", "link-to-folder"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("folder")));
  }
}

}  // namespace

}  // namespace testgen
