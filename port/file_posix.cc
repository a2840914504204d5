#include "port/file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>

namespace testgen::port {

namespace {

// The lowest descriptor that none of standard input, output and error has.
constexpr int kFirstFreeDescriptor = 3;

// The pieces of one writev, no more than the system takes at once.
constexpr int kMaxPieces = 16;

}  // namespace

Created createFile(const std::string& name) {
  // Not opened with O_TRUNC: the file may be another run's, which holds it.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return {-1, errno};
  if (fd < kFirstFreeDescriptor) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
    const int error = errno;
    ::close(fd);
    if (moved < 0) return {-1, error};
    fd = moved;
  }
  // The lock belongs to the open file, so that it lasts as long as the
  // descriptor and goes with it, however the process ends. Only a lock that
  // another holds is a failure: a file system that has no locks (ENOLCK,
  // EOPNOTSUPP) is written unlocked, as it was before there was a lock.
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  const bool held = result != 0 && errno == EWOULDBLOCK;
  // Only a regular file is cut, as O_TRUNC would: a device or a pipe by the
  // file's name is written as it is.
  struct stat status {};
  if (held || ::fstat(fd, &status) != 0 ||
      (S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0)) {
    const int error = errno;
    ::close(fd);
    return {-1, error};
  }
  return {fd, 0};
}

Written writePieces(int fd, const Piece* pieces, int count) {
  ::iovec vectors[kMaxPieces];
  count = std::min(count, kMaxPieces);
  for (int i = 0; i < count; ++i) {
    vectors[i] = {const_cast<char*>(pieces[i].data), pieces[i].size};
  }
  while (true) {
    const ssize_t written = ::writev(fd, vectors, count);
    if (written >= 0) return {static_cast<size_t>(written), 0};
    if (errno != EINTR) return {0, errno};
  }
}

bool reserveSpace([[maybe_unused]] int fd, [[maybe_unused]] uint64_t size) {
#if defined(__linux__)
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0;
#else
  return false;
#endif
}

void cutTo(int fd, uint64_t size) { static_cast<void>(::ftruncate(fd, static_cast<off_t>(size))); }

int closeFile(int fd) { return ::close(fd) == 0 ? 0 : errno; }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

void takeStandardOutputAsBytes() {}

}  // namespace testgen::port
