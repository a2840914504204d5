#include "port/file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testing/program_run.h"

namespace testgen::port {

namespace {

void writeText(int fd, const std::string& text) {
  const Piece piece{text.data(), text.size()};
  ASSERT_EQ(writePieces(fd, &piece, 1).bytes, text.size());
}

// A file that one descriptor holds cannot be created again until it is
// closed: the second creation fails with the lock's error and cuts nothing,
// and once the holder closes it, a creation holds it and cuts it.
TEST(CreateFileTest, AHeldFileIsLeftAsItIsUntilItsHolderClosesIt) {
  TemporaryDirectory directory;
  const std::string path = directory.file("control.13");
  const Created first = createFile(path);
  ASSERT_EQ(first.error, 0);
  ASSERT_GE(first.fd, 3);
  writeText(first.fd, "written by the first\r\n");

  const Created second = createFile(path);
  EXPECT_EQ(second.fd, -1);
  EXPECT_EQ(second.error, EWOULDBLOCK);
  EXPECT_EQ(readFile(path), "written by the first\r\n");

  ASSERT_EQ(closeFile(first.fd), 0);
  const Created third = createFile(path);
  ASSERT_EQ(third.error, 0);
  EXPECT_EQ(readFile(path), "");
  writeText(third.fd, "third\r\n");
  EXPECT_EQ(closeFile(third.fd), 0);
  EXPECT_EQ(readFile(path), "third\r\n");
}

// Pieces go out in order; a device by the file's name is written, not cut.
TEST(CreateFileTest, WritesPiecesInOrderAndTakesADeviceAsItIs) {
  TemporaryDirectory directory;
  const std::string path = directory.file("control.06");
  const Created created = createFile(path);
  ASSERT_EQ(created.error, 0);
  const Piece pieces[3] = {{"ab", 2}, {"", 0}, {"cde", 3}};
  EXPECT_EQ(writePieces(created.fd, pieces, 3).bytes, 5u);
  EXPECT_EQ(closeFile(created.fd), 0);
  EXPECT_EQ(readFile(path), "abcde");

  const std::string device = directory.file("null");
  ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
  const Created onDevice = createFile(device);
  ASSERT_EQ(onDevice.error, 0);
  writeText(onDevice.fd, "gone\r\n");
  EXPECT_EQ(closeFile(onDevice.fd), 0);
}

}  // namespace

}  // namespace testgen::port
