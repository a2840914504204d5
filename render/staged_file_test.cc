/*
 * Runs StagedFile in real temporary folders and checks what the folder lists and holds at each
 * stage. What already stands under the target name shows whether it was replaced, left alone or
 * able to block the rename. Inner scopes decide when the destructor runs, which removes a file
 * that was not committed.
 */
#include "render/staged_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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
  // A file cannot take the place of a folder.
  const std::string path = folder.file("image.png");
  std::filesystem::create_directory(path);
  StagedFile file(path);
  ASSERT_NE(file.stream(), nullptr) << file.error();
  std::fputs("new", file.stream());
  EXPECT_FALSE(file.commit());
  EXPECT_FALSE(file.error().empty());
  // `file` is still alive here, so it was commit() that removed the temporary file, not the
  // destructor.
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"image.png"});
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace

}  // namespace testgen
