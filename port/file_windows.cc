#include "port/file.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <climits>

namespace testgen::port {

namespace {

// The lowest descriptor that none of standard input, output and error has.
constexpr int kFirstFreeDescriptor = 3;

}  // namespace

Created createFile(const std::string& name) {
  // Shared with readers only: while this process holds the file, another
  // that opens it to write fails, and this one cuts it only once it holds it.
  int fd = -1;
  if (const errno_t error =
          ::_sopen_s(&fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                     _SH_DENYWR, _S_IREAD | _S_IWRITE)) {
    return {-1, error};
  }
  if (fd < kFirstFreeDescriptor) {
    // A descriptor of standard input, output or error, which is closed: the
    // file takes the first free one above them, and the low one stays taken
    // until then so that the copy cannot land on it.
    int moved = fd;
    int taken[kFirstFreeDescriptor];
    int count = 0;
    while (moved >= 0 && moved < kFirstFreeDescriptor) {
      taken[count++] = moved;
      moved = ::_dup(fd);
    }
    const int error = errno;
    for (int i = 1; i < count; ++i) ::_close(taken[i]);
    ::_close(fd);
    if (moved < 0) return {-1, error};
    fd = moved;
  }
  if (const errno_t error = ::_chsize_s(fd, 0)) {
    ::_close(fd);
    return {-1, error};
  }
  return {fd, 0};
}

Written writePieces(int fd, const Piece* pieces, int count) {
  // One piece at a time: a write that stores fewer bytes than it was given
  // ends the call, as a short writev would.
  Written done;
  for (int i = 0; i < count; ++i) {
    const unsigned size = pieces[i].size > INT_MAX ? INT_MAX : static_cast<unsigned>(pieces[i].size);
    const int written = ::_write(fd, pieces[i].data, size);
    if (written < 0) {
      if (done.bytes == 0) done.error = errno;
      return done;
    }
    done.bytes += static_cast<size_t>(written);
    if (static_cast<size_t>(written) < pieces[i].size) return done;
  }
  return done;
}

// The C runtime has no reservation that keeps the size of the file.
bool reserveSpace(int, uint64_t) { return false; }

void cutTo(int fd, uint64_t size) { static_cast<void>(::_chsize_s(fd, static_cast<__int64>(size))); }

int closeFile(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

bool isTerminal(int fd) { return ::_isatty(fd) != 0; }

void takeStandardOutputAsBytes() { static_cast<void>(::_setmode(kStandardOutputDescriptor, _O_BINARY)); }

}  // namespace testgen::port
