#include "render/staged_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/program_run.h"

namespace testgen {

namespace {

// Hidden names are listed too, so a leftover temporary file would show. The iterator's order is
// unspecified, so compare the whole list only where a single name is expected.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file.
void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(StagedFileTest, CommitPutsTheFileInPlaceOfTheOld) {
  TemporaryDirectory folder;
  const std::string path = folder.file("image.png");
  write(path, "old");
  {
    StagedFile file(path);
    ASSERT_NE(file.stream(), nullptr) << file.error();
    std::fputs("new", file.stream());
    // Until the commit the old file is still there, and the new one lies
    // beside it under another name.
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(namesIn(folder.path()).size(), 2u);
    ASSERT_TRUE(file.commit()) << file.error();
  }
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"image.png"});
}

TEST(StagedFileTest, WithoutACommitNothingChanges) {
  TemporaryDirectory folder;
  const std::string path = folder.file("image.png");
  write(path, "old");
  {
    StagedFile file(path);
    ASSERT_NE(file.stream(), nullptr) << file.error();
    std::fputs("part of a new one", file.stream());
  }
  EXPECT_EQ(readFile(path), "old");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"image.png"});
}

TEST(StagedFileTest, AMissingFolderIsAnError) {
  TemporaryDirectory folder;
  // The open fails with ENOENT, not EEXIST, so the constructor gives up at its first attempt
  // instead of trying 100 names.
  StagedFile file(folder.file("no such folder/image.png"));
  EXPECT_EQ(file.stream(), nullptr);
  EXPECT_EQ(file.error(), "No such file or directory");
  EXPECT_FALSE(file.commit());
}

TEST(StagedFileTest, AFailedRenameLeavesNothingBehind) {
  TemporaryDirectory folder;
  const std::string path = folder.file("image.png");
  StagedFile file(path);
  ASSERT_NE(file.stream(), nullptr) << file.error();
  std::fputs("new", file.stream());
  // A file cannot take the place of a folder that is not empty, made there
  // while the file was written.
  std::filesystem::create_directories(path + "/inside");
  EXPECT_FALSE(file.commit());
  EXPECT_FALSE(file.error().empty());
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"image.png"});
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Only a new name or a regular file is replaced; a link is followed to the
// file it leads to, which is replaced in its own folder; a device or a FIFO
// is written as it is; a folder is refused.
TEST(StagedFileTest, WhatTheNameLeadsToDecidesHowTheFileIsWritten) {
  TemporaryDirectory folder;
  const std::string elsewhere = folder.file("elsewhere");
  std::filesystem::create_directory(elsewhere);
  write(elsewhere + "/target.png", "old");
  std::filesystem::create_symlink("elsewhere/target.png", folder.file("link.png"));
  std::filesystem::create_symlink("link.png", folder.file("link-to-link.png"));
  std::filesystem::create_symlink("elsewhere/new.png", folder.file("dangling.png"));
  std::filesystem::create_directory(folder.file("folder"));
  std::filesystem::create_symlink("folder", folder.file("link-to-folder"));
  std::filesystem::create_symlink("loop", folder.file("loop"));
  ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);

  const struct {
    const char* out;
    const char* error;      // empty when the file can be written
    bool direct;            // written where the name leads, without a temporary file
    const char* writtenAt;  // the file that holds "new" after the commit, if any
  } cases[] = {
      {"link.png", "", false, "elsewhere/target.png"},
      {"link-to-link.png", "", false, "elsewhere/target.png"},
      {"dangling.png", "", false, "elsewhere/new.png"},
      {"folder", "Is a directory", false, nullptr},
      {"folder/", "Is a directory", false, nullptr},
      {"link-to-folder", "Is a directory", false, nullptr},
      {"loop", "Too many levels of symbolic links", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    {
      StagedFile file(folder.file(c.out));
      if (*c.error != '\0') {
        EXPECT_EQ(file.stream(), nullptr);
        EXPECT_EQ(file.error(), c.error);
        continue;
      }
      ASSERT_NE(file.stream(), nullptr) << file.error();
      EXPECT_EQ(file.temporaryPath().empty(), c.direct);
      if (!c.direct) {
        EXPECT_EQ(std::filesystem::path(file.temporaryPath()).parent_path(),
                  std::filesystem::path(folder.file(c.writtenAt)).parent_path());
      }
      std::fputs("new", file.stream());
      ASSERT_TRUE(file.commit()) << file.error();
    }
    EXPECT_EQ(readFile(folder.file(c.writtenAt)), "new");
    std::filesystem::remove(folder.file("elsewhere/new.png"));
  }
  // The links are links still, and nothing else was left in either folder.
  for (const char* link : {"link.png", "link-to-link.png", "dangling.png", "link-to-folder"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file(link))) << link;
  }
  EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"target.png"});
  EXPECT_EQ(namesIn(folder.path()).size(), 8u);

  // A device is written as it is: the null device takes the bytes, the
  // full one fails at the commit, and both stay the devices they are. They
  // are made in the test's folder, not the system's, where they can be.
  for (const auto& [name, minor] : {std::pair{"null", 3u}, std::pair{"full", 7u}}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> device = makeCharacterDevice(folder, name, 1, minor);
    if (!device) continue;
    StagedFile file(*device);
    ASSERT_NE(file.stream(), nullptr) << file.error();
    EXPECT_TRUE(file.temporaryPath().empty());
    std::fputs("new", file.stream());
    EXPECT_EQ(file.commit(), minor == 3u);
    EXPECT_TRUE(std::filesystem::is_character_file(*device));
    std::filesystem::remove(*device);
  }

  // A FIFO is written into, for the reader at its other end.
  const int reader = ::open(folder.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    StagedFile file(folder.file("fifo"));
    ASSERT_NE(file.stream(), nullptr) << file.error();
    EXPECT_TRUE(file.temporaryPath().empty());
    std::fputs("new", file.stream());
    ASSERT_TRUE(file.commit()) << file.error();
  }
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 3);
  EXPECT_STREQ(got, "new");
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(folder.file("fifo")));
}

}  // namespace

}  // namespace testgen
