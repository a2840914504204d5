#include "tools/standard_output.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tools/messages.h"

namespace testgen {

namespace {

constexpr size_t kBufferSize = size_t{1} << 16;

// A closed descriptor would be the next one that open() returns, and a file
// opened for reading or writing would then take a tool's output or its
// messages. /dev/null opened for reading holds the place: every write to it
// fails with EBADF, as it would on the closed descriptor.
void holdPlaceOf(int fd) {
  if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) return;
  const int holder = ::open("/dev/null", O_RDONLY);
  if (holder < 0 || holder == fd) return;
  ::dup2(holder, fd);
  ::close(holder);
}

}  // namespace

CheckedStandardOutput::CheckedStandardOutput(std::string_view tool)
    : tool_(tool), buffer_(new char[kBufferSize]) {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  holdPlaceOf(STDOUT_FILENO);
  holdPlaceOf(STDERR_FILENO);
}

CheckedStandardOutput::~CheckedStandardOutput() { close(); }

void CheckedStandardOutput::write(std::string_view text) {
  if (error_ || closed_) return;
  if (!text.empty()) written_ = true;
  while (!text.empty()) {
    if (used_ == kBufferSize) {
      flush();
      if (error_) return;
    }
    const size_t n = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

bool CheckedStandardOutput::close() {
  if (!closed_) {
    closed_ = true;
    flush();
    // The close can report what the writes did not, such as a quota
    // exceeded on a network file system.
    if (::close(STDOUT_FILENO) != 0 && !error_ && written_) error_ = errno;
    if (error_ && !readerGone()) printError(tool_, "standard output: ", std::strerror(*error_));
  }
  return !error_ || readerGone();
}

bool CheckedStandardOutput::readerGone() const { return error_ == EPIPE; }

void CheckedStandardOutput::flush() {
  size_t done = 0;
  while (done < used_ && !error_) {
    const ssize_t n = ::write(STDOUT_FILENO, buffer_.get() + done, used_ - done);
    if (n < 0) {
      if (errno != EINTR) error_ = errno;
    } else if (n == 0) {
      error_ = EIO;  // no progress and no reason: never retried in a loop
    } else {
      done += static_cast<size_t>(n);
    }
  }
  used_ = 0;
}

}  // namespace testgen
