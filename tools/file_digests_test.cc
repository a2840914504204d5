// Many files hashed side by side come back in their order, each with its own
// digest or failure, whatever the number of threads.

#include "tools/file_digests.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "testing/program_run.h"

namespace testgen {
namespace {

TEST(FileDigestsTest, ResultsInTheOrderOfThePaths) {
  TemporaryDirectory folder;
  std::vector<std::string> paths;
  std::vector<std::string> contents;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(folder.file("file" + std::to_string(i)));
    // Sizes far apart, so that the threads finish out of order.
    contents.push_back(std::string(static_cast<size_t>((i * 7919) % 40) << 14, char('a' + i % 26)));
    if (i % 9 != 4) std::ofstream(paths.back(), std::ios::binary) << contents.back();
  }
  // With no thread at all the caller hashes each file as it takes it.
  for (const unsigned threads : {0u, 1u, 3u, 64u}) {
    FileDigests digests(threads);
    for (const std::string& path : paths) digests.add(path);
    for (size_t i = 0; i < paths.size(); ++i) {
      ASSERT_EQ(digests.pending(), paths.size() - i);
      const FileDigest digest = digests.take();
      if (i % 9 == 4) {
        ASSERT_TRUE(std::holds_alternative<DigestFailure>(digest)) << i;
        EXPECT_EQ(std::get<DigestFailure>(digest).error, ENOENT);
      } else {
        ASSERT_TRUE(std::holds_alternative<Sha256>(digest)) << i;
        EXPECT_EQ(std::get<Sha256>(digest), bytesSha256(contents[i])) << i << ", " << threads;
      }
    }
  }
}

// A caller that stops early leaves the threads to finish what they started.
TEST(FileDigestsTest, UntakenResultsEndCleanly) {
  TemporaryDirectory folder;
  std::vector<std::string> paths(100, folder.file("file"));
  std::ofstream(paths[0], std::ios::binary) << std::string(size_t{1} << 20, 'x');
  FileDigests digests(4);
  for (const std::string& path : paths) digests.add(path);
  EXPECT_EQ(std::get<Sha256>(digests.take()), bytesSha256(std::string(size_t{1} << 20, 'x')));
}

// Files added while earlier ones are taken, a few ahead, as a check of a
// long manifest adds them: each result is the one of its file.
TEST(FileDigestsTest, FilesAddedAsOthersAreTaken) {
  TemporaryDirectory folder;
  std::vector<std::string> contents;
  for (int i = 0; i < 10; ++i) {
    contents.push_back(std::string(static_cast<size_t>(i) << 12, char('a' + i)));
    std::ofstream(folder.file(std::to_string(i)), std::ios::binary) << contents.back();
  }
  FileDigests digests(3);
  constexpr size_t kAhead = 5;
  size_t taken = 0;
  for (int round = 0; round < 200; ++round) {
    digests.add(folder.file(std::to_string(round % 10)));
    if (digests.pending() <= kAhead) continue;
    EXPECT_EQ(std::get<Sha256>(digests.take()), bytesSha256(contents[taken % 10])) << taken;
    ++taken;
  }
  while (digests.pending() > 0) {
    EXPECT_EQ(std::get<Sha256>(digests.take()), bytesSha256(contents[taken % 10])) << taken;
    ++taken;
  }
  EXPECT_EQ(taken, 200u);
}

}  // namespace
}  // namespace testgen
