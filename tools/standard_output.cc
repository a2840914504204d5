#include "tools/standard_output.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tools/messages.h"

namespace testgen {

namespace {

constexpr size_t kBufferSize = size_t{1} << 16;

}  // namespace

CheckedStandardOutput::CheckedStandardOutput(std::string_view tool)
    : tool_(tool), buffer_(new char[kBufferSize]) {
  ::signal(SIGPIPE, SIG_IGN);
}

CheckedStandardOutput::~CheckedStandardOutput() { close(); }

void CheckedStandardOutput::write(std::string_view text) {
  if (error_ || closed_) return;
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
    if (::close(STDOUT_FILENO) != 0 && !error_) error_ = errno;
    if (error_) printError(tool_, "standard output: " + std::string(std::strerror(*error_)));
  }
  return !error_;
}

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
