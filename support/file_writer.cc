#include "support/file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

// Progress lines are few; a small buffer keeps them in one write at the end
// when standard output is a file or a pipe.
constexpr size_t kProgressBlockSize = 4096;

}  // namespace

FileWriter FileWriter::create(std::string_view name) {
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return FileWriter(fd, name, kBlockSize, false, fd < 0 ? errno : 0);
}

FileWriter FileWriter::standardOutput() {
  return FileWriter(STDOUT_FILENO, kStandardOutput, kProgressBlockSize,
                    ::isatty(STDOUT_FILENO) == 1);
}

FileWriter::FileWriter(int fd, std::string_view name, size_t blockSize, bool flushEachLine,
                       int openError)
    : fd_(fd),
      name_(name),
      buffer_(new char[blockSize]),
      capacity_(blockSize),
      flushEachLine_(flushEachLine) {
  if (openError != 0) fail(openError, Operation::kCreate);
}

FileWriter::~FileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void FileWriter::appendAcrossBlocks(const char* data, size_t size) {
  // Fill the block exactly before each write, so that every write but the
  // last is one whole block at an offset that is a multiple of the block.
  while (size > 0 && ok()) {
    const size_t n = std::min(size, capacity_ - used_);
    std::memcpy(buffer_.get() + copied_, data, n);
    addPiece(buffer_.get() + copied_, n, true);
    data += n;
    size -= n;
    if (used_ == capacity_) flush();
  }
}

void FileWriter::appendInPlaceAcrossBlocks(const char* data, size_t size) {
  while (size > 0 && ok()) {
    const size_t n = std::min(size, capacity_ - used_);
    // A block that refers to too many stretches takes copies instead.
    if (pieceCount_ + 1 >= kMaxPieces) {
      appendAcrossBlocks(data, n);
    } else {
      addPiece(data, n, false);
      if (used_ == capacity_) flush();
    }
    data += n;
    size -= n;
  }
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
  if (!ok() || used_ == 0) return;
  const ssize_t written = pieceCount_ == 0
                              ? ::write(fd_, buffer_.get(), used_)
                              : ::writev(fd_, pieces_.data(), static_cast<int>(pieceCount_));
  if (written < 0) {
    fail(errno, Operation::kWrite);
  } else {
    written_ += static_cast<uint64_t>(written);
    // No retry: what the system took stays, the rest is reported lost.
    if (static_cast<size_t>(written) < used_) fail(kShortWrite, Operation::kWrite);
  }
  used_ = copied_ = pieceCount_ = 0;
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

void FileWriter::fail(int code, Operation operation) {
  failure_ = Failure{code, operation, name_};
  used_ = copied_ = pieceCount_ = 0;
}
