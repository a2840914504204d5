#include "tools/input_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>

#include "format/format_reader.h"

namespace testgen {

namespace {

// Big enough that a 100 MB file takes a few hundred reads, small enough to
// stay in the cache while it is checked.
constexpr size_t kBlockSize = size_t{1} << 18;

// The page size when the system does not tell it.
constexpr size_t kUsualPageSize = 4096;

// A read into a buffer that does not start on a page boundary costs the
// kernel a slower copy of every page; aligned, reading runs near the speed
// of the page cache.
size_t pageSize() {
  const long size = ::sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<size_t>(size) : kUsualPageSize;
}

// Reads `fd` to its end or to its first fault.
InputResult readAll(int fd, char* block, FormatConsumer* consumer) {
  // Read ahead further than the default: the input is read once, in order.
  // Standard input may be a pipe, which has no read-ahead to set; the call
  // then fails, and nothing is lost.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  FormatReader reader(consumer);
  for (;;) {
    const ssize_t n = ::read(fd, block, kBlockSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadFailure{ReadFailure::Step::kRead, errno};
    }
    // Once a fault is found the rest of the input cannot change the verdict.
    if (n == 0 || !reader.feed(std::string_view(block, static_cast<size_t>(n)))) break;
  }
  const std::optional<Fault>& fault = reader.finish();
  if (fault) return *fault;
  return ValidInput{};
}

}  // namespace

InputReader::InputReader()
    : block_(static_cast<char*>(std::aligned_alloc(pageSize(), kBlockSize))) {
  if (!block_) throw std::bad_alloc();
}

void InputReader::Free::operator()(char* block) const { std::free(block); }

InputResult InputReader::read(const std::string& path, FormatConsumer* consumer) {
  if (path == kStandardInputPath) return readAll(STDIN_FILENO, block_.get(), consumer);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadFailure{ReadFailure::Step::kOpen, errno};
  InputResult result = readAll(fd, block_.get(), consumer);
  ::close(fd);
  return result;
}

}  // namespace testgen
