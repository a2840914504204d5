// A buffered writer that owns one file descriptor, hands the system whole
// blocks, and keeps the first failure. Bytes are written exactly as given:
// copied into the block, or, where the caller keeps them in place, written
// from where they stand.

#ifndef SUPPORT_FILE_WRITER_H_
#define SUPPORT_FILE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <sys/uio.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include "support/failure.h"

class FileWriter {
 public:
  // Block handed to the system: small enough to stay in cache while it is
  // filled, large enough that a 100 MB file takes about 1500 writes.
  static constexpr size_t kBlockSize = size_t{1} << 16;

  // Creates or truncates `name` in the current directory. If that fails the
  // writer starts out failed and writes nothing.
  static FileWriter create(std::string_view name);

  // Standard output, flushed after every line when it is a terminal.
  static FileWriter standardOutput();

  // Takes ownership of `fd`; `name` is how failures name it. A nonzero
  // `openError` is the error number of a failed creation of `fd`.
  FileWriter(int fd, std::string_view name, size_t blockSize, bool flushEachLine,
             int openError = 0);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();

  // Once the writer has failed, nothing more reaches the descriptor.
  void append(const char* data, size_t size) {
    if (size < capacity_ - used_) {
      std::memcpy(buffer_.get() + copied_, data, size);
      addPiece(buffer_.get() + copied_, size, true);
    } else {
      appendAcrossBlocks(data, size);
    }
  }

  // Appends bytes that stay where they are, unchanged, until the writer is
  // closed: the block refers to them instead of copying them, and they go
  // to the system from there, gathered with the rest of the block.
  void appendInPlace(const char* data, size_t size) {
    if (pieceCount_ + 1 < kMaxPieces && size < capacity_ - used_) {
      addPiece(data, size, false);
    } else {
      appendInPlaceAcrossBlocks(data, size);
    }
  }
  void append(std::string_view text) { append(text.data(), text.size()); }

  // Appends a copy of `size` bytes and returns where it lies in the block,
  // for the caller to change before the block is handed over; or, where
  // they do not fit in the block being filled, appends nothing and returns
  // nullptr.
  char* appendCopy(const char* data, size_t size) {
    if (size >= capacity_ - used_) return nullptr;
    char* copy = buffer_.get() + copied_;
    std::memcpy(copy, data, size);
    addPiece(copy, size, true);
    return copy;
  }

  // Ends a line with CR LF, the line end of every file of the suite.
  void endLine() {
    append("\r\n", 2);
    if (flushEachLine_) flush();
  }

  // Reserves the disk space of a file of `size` bytes ahead of the writes,
  // where the file system can, so that the writes need not find it block by
  // block. The file's size stays what is written; close() gives back what
  // was reserved and not written. A hint: failures to reserve are ignored.
  void preallocate(uint64_t size);

  // Hands everything buffered to the system.
  void flush();

  // Flushes and closes the descriptor. Closing a failed writer still closes
  // it, but keeps the first failure.
  void close();

  bool ok() const { return !failure_.failed(); }
  const Failure& failure() const { return failure_; }

 private:
  // A block may refer to this many stretches of bytes; past that, bytes
  // are copied.
  static constexpr size_t kMaxPieces = 256;

  void appendAcrossBlocks(const char* data, size_t size);
  void appendInPlaceAcrossBlocks(const char* data, size_t size);

  // Appends to the block a stretch of `size` bytes at `data`, which lie in
  // the buffer when `copied`. REQUIRES: size <= capacity_ - used_.
  void addPiece(const char* data, size_t size, bool copied) {
    if (copied && pieceCount_ == 0) {
      // The block is still the buffer's start.
      used_ += size;
      copied_ += size;
      return;
    }
    if (pieceCount_ == 0 && copied_ > 0) pieces_[pieceCount_++] = {buffer_.get(), copied_};
    iovec& last = pieces_[pieceCount_ == 0 ? 0 : pieceCount_ - 1];
    if (pieceCount_ > 0 && static_cast<const char*>(last.iov_base) + last.iov_len == data) {
      last.iov_len += size;
    } else {
      pieces_[pieceCount_++] = {const_cast<char*>(data), size};
    }
    used_ += size;
    if (copied) copied_ += size;
  }
  void fail(int code, Operation operation);

  int fd_;
  std::string_view name_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_;
  size_t used_ = 0;    // bytes of the block being filled
  size_t copied_ = 0;  // of them in the buffer, from its start
  // The block's stretches in order, once it refers to bytes in place; until
  // then the block is the buffer's first used_ bytes.
  std::array<iovec, kMaxPieces> pieces_;
  size_t pieceCount_ = 0;
  uint64_t written_ = 0;   // bytes the system has taken
  uint64_t reserved_ = 0;  // bytes preallocated
  bool flushEachLine_;
  Failure failure_;
};

#endif  // SUPPORT_FILE_WRITER_H_
