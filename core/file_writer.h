// A buffered writer that owns one file descriptor, hands the system whole
// blocks, and keeps the first failure. Bytes are written exactly as given.
// They are copied into a ring at least one block long: a caller that knows
// what the ring held at a place may leave those bytes as they are.

#ifndef CORE_FILE_WRITER_H_
#define CORE_FILE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "core/failure.h"
#include "port/file.h"

namespace testgen {

class FileWriter {
 public:
  // Block handed to the system: small enough to stay in cache while it is
  // filled, large enough that a 100 MB file takes about 400 writes, each of
  // which costs the kernel some time besides its copy.
  static constexpr size_t kBlockSize = size_t{1} << 18;

  // Creates or truncates `name` in the current directory, held by this
  // process alone (port::createFile): a file that another run is writing is
  // a failure of the creation, and stays as it is. Its descriptor is never
  // that of standard input, output or error, which may be closed: a write
  // meant for them must not reach the file. If the creation fails the
  // writer starts out failed and writes nothing. The ring is obtained by
  // allocateRing().
  static FileWriter create(std::string_view name);

  // Standard output in blocks of `blockSize`, flushed after every line when
  // it is a terminal. The ring is obtained by allocateRing().
  static FileWriter standardOutput(size_t blockSize);

  // Takes ownership of `fd`; `name` is how failures name it. A nonzero
  // `openError` is the error number of a failed creation of `fd`. Obtains a
  // ring of `ringSize` bytes, or of one block where it is 0.
  // REQUIRES: blockSize >= 1, ringSize == 0 or ringSize >= blockSize; the
  // ring is obtained (hasRing()).
  FileWriter(int fd, std::string_view name, size_t blockSize, bool flushEachLine, int openError = 0,
             size_t ringSize = 0);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();

  // Obtains a ring of `ringSize` bytes, or of one block where it is 0, in
  // place of the one it has. Returns false, and keeps no ring, where the
  // memory cannot be obtained. REQUIRES: nothing appended yet.
  bool allocateRing(size_t ringSize = 0);
  bool hasRing() const { return ring_ != nullptr; }

  // Once the writer has failed, nothing more reaches the descriptor.
  // REQUIRES: hasRing().
  void append(const char* data, size_t size) {
    if (size < blockEnd_ - head_) {
      std::memcpy(ring_.get() + head_, data, size);
      head_ += size;
    } else {
      appendAcrossEnds(data, size);
    }
  }
  void append(std::string_view text) { append(text.data(), text.size()); }

  // Appends `size` bytes for the caller to write at the returned address
  // before its next call: until then they hold what was appended ringSize()
  // bytes before (or bytes never written, at first). Where they would reach
  // the end of the block being filled or of the ring, appends nothing and
  // returns nullptr.
  char* appendSpace(size_t size) {
    if (size >= blockEnd_ - head_) return nullptr;
    char* space = ring_.get() + head_;
    head_ += size;
    return space;
  }

  size_t ringSize() const { return ringSize_; }

  // Ends a line with CR LF, the line end of every file of the suite.
  void endLine() {
    append("\r\n", 2);
    if (flushEachLine_) flush();
  }

  // Reserves the disk space of a file of `size` bytes ahead of the writes,
  // where the file system can, so that the writes need not find it block by
  // block. The file's size stays what is written; close() gives back what
  // was reserved and not written, and so does a SIGTERM, SIGINT or SIGHUP
  // that ends the program before, which then ends it as its default action
  // would. A hint: failures to reserve are ignored.
  void preallocate(uint64_t size);

  // Hands everything buffered to the system.
  void flush();

  // Flushes and closes the descriptor. Closing a failed writer still closes
  // it, but keeps the first failure.
  void close();

  bool ok() const { return !failure_; }
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  // A writer that obtains its ring later, by allocateRing().
  struct WithoutRing {};
  FileWriter(int fd, std::string_view name, size_t blockSize, bool flushEachLine, int openError,
             WithoutRing);

  void appendAcrossEnds(const char* data, size_t size);
  // The bytes of the block being filled.
  size_t filled() const;
  // Hands the system the bytes from the start of the block being filled to
  // head_, and starts the next block there.
  void writeBlock();
  // Writes all of the pieces: a write that stores some of its bytes is
  // continued with the rest. The system's error number when the first write
  // fails outright; kShortWrite when a continuation stores nothing or fails.
  std::optional<int> writeAll(port::Piece* pieces, int count);
  void fail(int code, Operation operation);

  int fd_;
  std::string_view name_;
  size_t blockSize_;
  size_t ringSize_ = 0;
  std::unique_ptr<char[]> ring_;
  // Ring offsets: the start of the block being filled, the end of what is
  // appended, and where the block ends, or the ring, whichever comes first.
  size_t blockStart_ = 0;
  size_t head_ = 0;
  size_t blockEnd_ = 0;
  bool wrapped_ = false;   // the block has passed the ring's end
  uint64_t written_ = 0;   // bytes the system has taken
  uint64_t reserved_ = 0;  // bytes preallocated
  bool flushEachLine_;
  std::optional<Failure> failure_;
};

}  // namespace testgen

#endif  // CORE_FILE_WRITER_H_
