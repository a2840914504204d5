#include "support/file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/program_run.h"

namespace {

// The sizes of the writes made to the sending end: a packet socket keeps
// every write a message of its own.
std::vector<size_t> messageSizes(int receiver) {
  std::vector<size_t> sizes;
  char message[1 << 12];
  ssize_t n;
  while ((n = ::recv(receiver, message, sizeof message, MSG_DONTWAIT)) > 0) {
    sizes.push_back(static_cast<size_t>(n));
  }
  return sizes;
}

TEST(FileWriterTest, WritesWholeBlocksThenTheRest) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  FileWriter writer(ends[0], "socket", 8, false);
  for (int n = 0; n < 10; ++n) writer.append("abc", 3);
  EXPECT_EQ(messageSizes(ends[1]), std::vector<size_t>({8, 8, 8}));
  writer.append(std::string(20, 'x'));  // 6 buffered + 20: three block ends at once
  EXPECT_EQ(messageSizes(ends[1]), std::vector<size_t>({8, 8, 8}));
  writer.close();
  EXPECT_EQ(messageSizes(ends[1]), std::vector<size_t>({2}));
  EXPECT_TRUE(writer.ok());
  ::close(ends[1]);
}

// The messages that reached the receiving end, in order.
std::vector<std::string> messages(int receiver) {
  std::vector<std::string> received;
  char message[1 << 14];
  ssize_t n;
  while ((n = ::recv(receiver, message, sizeof message, MSG_DONTWAIT)) > 0) {
    received.emplace_back(message, static_cast<size_t>(n));
  }
  return received;
}

TEST(FileWriterTest, BytesInPlaceGoOutInOrderInWholeBlocks) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  FileWriter writer(ends[0], "socket", 8, false);
  const std::string kept = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  writer.append("ab", 2);
  writer.appendInPlace(kept.data(), 5);    // after copied bytes, to the block's end but one
  writer.append("cd", 2);                  // across the block's end
  writer.appendInPlace(kept.data() + 5, 13);  // from the start of a block, across two ends
  writer.append("e", 1);
  writer.appendInPlace(kept.data() + 18, 8);
  writer.close();
  EXPECT_EQ(messages(ends[1]),
            std::vector<std::string>({"abABCDEc", "dFGHIJKL", "MNOPQReS", "TUVWXYZ"}));
  EXPECT_TRUE(writer.ok());
  ::close(ends[1]);
}

TEST(FileWriterTest, BytesInPlaceAreCopiedPastTheStretchesABlockHolds) {
  // Many short stretches in place, each followed by a copied byte: a block
  // holds a few hundred stretches, and then takes copies.
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  FileWriter writer(ends[0], "socket", 4096, false);
  const std::string kept = "xyz";
  std::string expected;
  for (int n = 0; n < 1500; ++n) {
    writer.appendInPlace(kept.data(), 3);
    writer.append(n % 2 ? "1" : "0", 1);
    expected += n % 2 ? "xyz1" : "xyz0";
  }
  writer.close();
  std::string received;
  for (const std::string& message : messages(ends[1])) {
    EXPECT_TRUE(message.size() == 4096 || received.size() + message.size() == expected.size());
    received += message;
  }
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(writer.ok());
  ::close(ends[1]);
}

TEST(FileWriterTest, FlushesEachLineWhenAsked) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  FileWriter writer(ends[0], "socket", 64, true);
  writer.append("100", 3);
  writer.endLine();
  writer.append("200", 3);
  writer.endLine();
  EXPECT_EQ(messageSizes(ends[1]), std::vector<size_t>({5, 5}));
  ::close(ends[1]);
}

TEST(FileWriterTest, BytesArriveExactly) {
  TemporaryDirectory folder;
  const std::string path = folder.file("out");
  const std::string text(
      "0\r\n1\n\r\0\x1a"
      "end",
      10);
  {
    FileWriter writer(::open(path.c_str(), O_WRONLY | O_CREAT, 0644), "out", 4, false);
    writer.append(text);
    writer.endLine();
    writer.close();
    EXPECT_TRUE(writer.ok());
  }
  EXPECT_EQ(readFile(path), text + "\r\n");
}

TEST(FileWriterTest, CreationFailureIsKept) {
  TemporaryDirectory folder;
  const std::string path = folder.file("control.12");
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  FileWriter writer = FileWriter::create(path);
  writer.append("never written", 13);
  writer.close();
  EXPECT_EQ(writer.failure().code, EISDIR);
  EXPECT_EQ(writer.failure().operation, Operation::kCreate);
  EXPECT_EQ(writer.failure().target, path);
}

TEST(FileWriterTest, PreallocationKeepsTheSizeWritten) {
  TemporaryDirectory folder;
  const std::string path = folder.file("out");
  FileWriter writer(::open(path.c_str(), O_WRONLY | O_CREAT, 0644), "out", 16, false);
  writer.preallocate(size_t{1} << 24);
  writer.append("0123456789", 10);
  struct stat reserved;
  ASSERT_EQ(::stat(path.c_str(), &reserved), 0);
  EXPECT_EQ(reserved.st_size, 0);  // the bytes are still in the buffer
  writer.close();
  EXPECT_TRUE(writer.ok());
  struct stat closed;
  ASSERT_EQ(::stat(path.c_str(), &closed), 0);
  EXPECT_EQ(closed.st_size, 10);
  // What was reserved and not written is given back (blocks of 512 bytes).
  EXPECT_LT(closed.st_blocks * 512, 1 << 16);
}

TEST(FileWriterTest, FirstWriteFailureIsKept) {
  FileWriter writer(::open("/dev/full", O_WRONLY), "full", 4, false);
  writer.append("12345678", 8);
  EXPECT_FALSE(writer.ok());
  writer.append("more", 4);
  writer.close();
  EXPECT_EQ(writer.failure().code, ENOSPC);
  EXPECT_EQ(writer.failure().operation, Operation::kWrite);
  EXPECT_EQ(writer.failure().target, "full");
}

}  // namespace
