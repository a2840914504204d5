#include "core/file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/program_run.h"

namespace testgen {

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

// A ring that is no whole number of blocks long: the blocks that pass its
// end go out whole all the same, in order.
TEST(FileWriterTest, BlocksAcrossTheRingsEndGoOutWhole) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  FileWriter writer(ends[0], "socket", 8, false, 0, 13);
  std::string expected;
  for (int n = 0; n < 12; ++n) {
    const std::string piece(static_cast<size_t>(n % 5), static_cast<char>('a' + n));
    writer.append(piece);
    expected += piece;
  }
  writer.close();
  std::string received;
  for (const std::string& message : messages(ends[1])) {
    EXPECT_TRUE(message.size() == 8 || received.size() + message.size() == expected.size());
    received += message;
  }
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(writer.ok());
  ::close(ends[1]);
}

// Space in the ring holds what was appended a ring's length before; there
// is none that would reach the end of a block or of the ring.
TEST(FileWriterTest, SpaceHoldsWhatTheRingHeld) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  FileWriter writer(ends[0], "socket", 8, false, 0, 12);
  writer.append("ABCDEFGHIJK", 11);           // ring offsets 0 .. 10; the block of 8 goes out
  EXPECT_EQ(writer.appendSpace(1), nullptr);  // offset 11 would end the ring
  writer.append("L", 1);
  char* space = writer.appendSpace(3);  // offsets 0 .. 2, file bytes 12 .. 14
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(std::string(space, 3), "ABC");
  std::memcpy(space, "mno", 3);
  EXPECT_EQ(writer.appendSpace(1), nullptr);  // byte 15 would end the block
  writer.append("p", 1);
  space = writer.appendSpace(2);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(std::string(space, 2), "EF");
  space[1] = 'r';
  writer.close();
  EXPECT_EQ(messages(ends[1]), std::vector<std::string>({"ABCDEFGH", "IJKLmnop", "Er"}));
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
  ASSERT_TRUE(writer.allocateRing());
  writer.append("never written", 13);
  writer.close();
  ASSERT_TRUE(writer.failure());
  EXPECT_EQ(writer.failure()->code, EISDIR);
  EXPECT_EQ(writer.failure()->operation, Operation::kCreate);
  EXPECT_EQ(writer.failure()->target, path);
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
  ASSERT_TRUE(writer.failure());
  EXPECT_EQ(writer.failure()->code, ENOSPC);
  EXPECT_EQ(writer.failure()->operation, Operation::kWrite);
  EXPECT_EQ(writer.failure()->target, "full");
}

}  // namespace

}  // namespace testgen
