#include "core/file_writer.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string>

#include "port/signals.h"

namespace testgen {

namespace {

// What a signal handler needs to give back the reservation of the file being
// written: its descriptor, or -1, and the bytes the system has taken. A
// handler has no other way to reach them than through an object of static
// storage, and atomics of these sizes are lock-free, so that it may read them.
struct PendingReservation {
  std::atomic<int> fd{-1};
  std::atomic<uint64_t> written{0};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free);

PendingReservation& pendingReservation() {
  static PendingReservation pending;
  return pending;
}

// Only calls that are safe in a signal handler: the file is cut to what was
// written, and the signal then ends the program.
void giveBackReservation() {
  PendingReservation& pending = pendingReservation();
  const int fd = pending.fd.load();
  if (fd >= 0) port::cutTo(fd, pending.written.load());
}

}  // namespace

FileWriter FileWriter::create(std::string_view name) {
  const port::Created created = port::createFile(std::string(name));
  return FileWriter(created.fd, name, kBlockSize, false, created.error, WithoutRing{});
}

FileWriter FileWriter::standardOutput(size_t blockSize) {
  port::takeStandardOutputAsBytes();
  return FileWriter(port::kStandardOutputDescriptor, kStandardOutput, blockSize,
                    port::isTerminal(port::kStandardOutputDescriptor), 0, WithoutRing{});
}

FileWriter::FileWriter(int fd, std::string_view name, size_t blockSize, bool flushEachLine,
                       int openError, WithoutRing)
    : fd_(fd), name_(name), blockSize_(blockSize), flushEachLine_(flushEachLine) {
  if (openError != 0) fail(openError, Operation::kCreate);
}

FileWriter::FileWriter(int fd, std::string_view name, size_t blockSize, bool flushEachLine,
                       int openError, size_t ringSize)
    : FileWriter(fd, name, blockSize, flushEachLine, openError, WithoutRing{}) {
  allocateRing(ringSize);
}

FileWriter::~FileWriter() {
  if (fd_ >= 0) {
    if (reserved_ > 0) pendingReservation().fd.store(-1);
    port::closeFile(fd_);
  }
}

bool FileWriter::allocateRing(size_t ringSize) {
  ringSize_ = ringSize == 0 ? blockSize_ : ringSize;
  ring_.reset(new (std::nothrow) char[ringSize_]);
  blockEnd_ = ring_ == nullptr ? 0 : std::min(blockSize_, ringSize_);
  return ring_ != nullptr;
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

std::optional<int> FileWriter::writeAll(port::Piece* pieces, int count) {
  bool first = true;
  while (count > 0) {
    const port::Written written = port::writePieces(fd_, pieces, count);
    if (written.error != 0 || written.bytes == 0) {
      // A continuation that stores nothing or fails says only that the
      // write stored fewer bytes than it was given.
      if (first && written.error != 0) return written.error;
      return kShortWrite;
    }
    first = false;
    written_ += written.bytes;
    if (reserved_ > 0) pendingReservation().written.store(written_);
    // The pieces that the write took whole, and the part of the next.
    size_t taken = written.bytes;
    while (count > 0 && taken >= pieces->size) {
      taken -= pieces->size;
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->data += taken;
      pieces->size -= taken;
    }
  }
  return std::nullopt;
}

void FileWriter::writeBlock() {
  if (ok()) {
    port::Piece pieces[2] = {
        {ring_.get() + blockStart_, (wrapped_ ? ringSize_ : head_) - blockStart_},
        {ring_.get(), wrapped_ ? head_ : 0}};
    if (const std::optional<int> error = writeAll(pieces, wrapped_ ? 2 : 1)) {
      fail(*error, Operation::kWrite);
    }
  }
  // The next block starts where this one ends.
  if (head_ == ringSize_) head_ = 0;
  blockStart_ = head_;
  blockEnd_ = std::min(ringSize_, blockStart_ + blockSize_);
  wrapped_ = false;
}

void FileWriter::preallocate(uint64_t size) {
  if (!ok()) return;
  // The size of the file does not change: a file cut short by a failure is
  // still the prefix that was written.
  if (!port::reserveSpace(fd_, size)) return;
  reserved_ = size;
  PendingReservation& pending = pendingReservation();
  pending.written.store(written_);
  pending.fd.store(fd_);
  port::onEndingSignals(giveBackReservation);
}

void FileWriter::flush() {
  if (filled() > 0) writeBlock();
}

void FileWriter::close() {
  if (hasRing()) flush();
  if (fd_ < 0) return;
  // Truncating to the size written gives back the space reserved past it;
  // the file's bytes do not change, so a failure here is of no account.
  if (reserved_ > 0) {
    pendingReservation().fd.store(-1);
    if (written_ < reserved_) port::cutTo(fd_, written_);
  }
  const int error = port::closeFile(fd_);
  fd_ = -1;
  if (error != 0 && ok()) fail(error, Operation::kClose);
}

void FileWriter::fail(int code, Operation operation) { failure_ = Failure{code, operation, name_}; }

}  // namespace testgen
