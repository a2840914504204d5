#include "core/file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace testgen {

namespace {

// Progress lines are few; a small buffer keeps them in one write at the end
// when standard output is a file or a pipe.
constexpr size_t kProgressBlockSize = 4096;

}  // namespace

FileWriter FileWriter::create(std::string_view name, size_t ringSize) {
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return FileWriter(fd, name, kBlockSize, false, fd < 0 ? errno : 0, ringSize);
}

FileWriter FileWriter::standardOutput() {
  return FileWriter(STDOUT_FILENO, kStandardOutput, kProgressBlockSize,
                    ::isatty(STDOUT_FILENO) == 1);
}

FileWriter::FileWriter(int fd, std::string_view name, size_t blockSize, bool flushEachLine,
                       int openError, size_t ringSize)
    : fd_(fd),
      name_(name),
      blockSize_(blockSize),
      ringSize_(ringSize == 0 ? blockSize : ringSize),
      ring_(new char[ringSize_]),
      blockEnd_(blockSize_),
      flushEachLine_(flushEachLine) {
  if (openError != 0) fail(openError, Operation::kCreate);
}

FileWriter::~FileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

size_t FileWriter::filled() const {
  return wrapped_ ? ringSize_ - blockStart_ + head_ : head_ - blockStart_;
}

void FileWriter::appendAcrossEnds(const char* data, size_t size) {
  // Fill the block exactly before each write, so that every write but the
  // last is one whole block at an offset that is a multiple of the block.
  while (size > 0) {
    const size_t n = std::min(size, blockEnd_ - head_);
    std::memcpy(ring_.get() + head_, data, n);
    head_ += n;
    data += n;
    size -= n;
    if (head_ < blockEnd_) break;
    if (filled() == blockSize_) {
      writeBlock();
    } else {
      // The ring's end: the rest of the block goes to its start.
      blockEnd_ = blockSize_ - filled();
      head_ = 0;
      wrapped_ = true;
    }
  }
}

void FileWriter::writeBlock() {
  const size_t size = filled();
  if (ok()) {
    const iovec pieces[2] = {
        {ring_.get() + blockStart_, (wrapped_ ? ringSize_ : head_) - blockStart_},
        {ring_.get(), wrapped_ ? head_ : 0}};
    const ssize_t written =
        wrapped_ ? ::writev(fd_, pieces, 2) : ::write(fd_, pieces[0].iov_base, size);
    if (written < 0) {
      fail(errno, Operation::kWrite);
    } else {
      written_ += static_cast<uint64_t>(written);
      // No retry: what the system took stays, the rest is reported lost.
      if (static_cast<size_t>(written) < size) fail(kShortWrite, Operation::kWrite);
    }
  }
  // The next block starts where this one ends.
  if (head_ == ringSize_) head_ = 0;
  blockStart_ = head_;
  blockEnd_ = std::min(ringSize_, blockStart_ + blockSize_);
  wrapped_ = false;
}

void FileWriter::preallocate(uint64_t size) {
#if defined(__linux__)
  if (!ok()) return;
  // The size of the file does not change: a file cut short by a failure is
  // still the prefix that was written.
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) reserved_ = size;
#else
  static_cast<void>(size);
#endif
}

void FileWriter::flush() {
  if (filled() > 0) writeBlock();
}

void FileWriter::close() {
  flush();
  if (fd_ < 0) return;
  // Truncating to the size written gives back the space reserved past it;
  // the file's bytes do not change, so a failure here is of no account.
  if (written_ < reserved_) static_cast<void>(::ftruncate(fd_, static_cast<off_t>(written_)));
  const int result = ::close(fd_);
  const int error = errno;
  fd_ = -1;
  if (result != 0 && ok()) fail(error, Operation::kClose);
}

void FileWriter::fail(int code, Operation operation) { failure_ = Failure{code, operation, name_}; }

}  // namespace testgen
