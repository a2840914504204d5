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
  for (const unsigned threads : {1u, 3u, 64u}) {
    FileDigests digests(paths, threads);
    for (size_t i = 0; i < paths.size(); ++i) {
      const FileDigest digest = digests.take(i);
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
  FileDigests digests(paths, 4);
  EXPECT_EQ(std::get<Sha256>(digests.take(0)), bytesSha256(std::string(size_t{1} << 20, 'x')));
}

}  // namespace
}  // namespace testgen
