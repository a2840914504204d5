// floor BYTES: writes BYTES bytes into "floor.out" in the current directory,
// the way the generators write their files but with nothing to compute: the
// file is created or truncated the same way, its space reserved, and it
// receives whole blocks of the writer's size from memory, one write(2) per
// block. Its run time is the
// least that any program can take to put that many bytes into a file in that
// folder, the yardstick of the generators' run times.
//
// Exit status 0 when every byte is written, 1 when a creation, write or close
// fails, 2 when BYTES is not a number.

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "core/file_writer.h"

namespace testgen {
namespace {

constexpr const char* kFileName = "floor.out";
constexpr size_t kBlockSize = FileWriter::kBlockSize;

// A block cut from a test file's picture: lines of kLineDigits digits, each
// ended by CR LF, running on across the block's end.
constexpr size_t kLineDigits = 1000;

void fillLikePicture(char* block, size_t size) {
  for (size_t n = 0; n < size; ++n) {
    const size_t column = n % (kLineDigits + 2);
    if (column == kLineDigits) {
      block[n] = '\r';
    } else if (column == kLineDigits + 1) {
      block[n] = '\n';
    } else {
      block[n] = static_cast<char>('0' + (n / (kLineDigits + 2) + column / 2) % 2);
    }
  }
}

int fail(const char* operation, const char* reason) {
  std::fprintf(stderr, "floor: %s of %s: %s\n", operation, kFileName, reason);
  return 1;
}

bool parseSize(std::string_view text, uint64_t& size) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, size);
  return error == std::errc() && stop == end && !text.empty();
}

}  // namespace

int floorMain(int argc, char** argv) {
  uint64_t remaining = 0;
  if (argc != 2 || !parseSize(argv[1], remaining)) {
    std::fprintf(stderr, "usage: floor BYTES\n");
    return 2;
  }

  // A write past the file-size limit fails like any other instead of ending
  // the program by a signal.
  std::signal(SIGXFSZ, SIG_IGN);

  // Prepared before the first write: the timed part is the writes alone.
  const std::unique_ptr<char[]> block(new char[kBlockSize]);
  fillLikePicture(block.get(), kBlockSize);

  const int fd = ::open(kFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail("creation", std::strerror(errno));
    // The generators reserve their file's space first; where the file system
    // cannot, they go on without.
#if defined(__linux__)
  static_cast<void>(::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(remaining)));
#endif
  while (remaining > 0) {
    const size_t size = remaining < kBlockSize ? static_cast<size_t>(remaining) : kBlockSize;
    const ssize_t written = ::write(fd, block.get(), size);
    if (written < 0) return fail("write", std::strerror(errno));
    // Like the generators, no retry: a short write is a failure.
    if (static_cast<size_t>(written) < size) return fail("write", "short write");
    remaining -= size;
  }
  if (::close(fd) != 0) return fail("close", std::strerror(errno));
  return 0;
}

}  // namespace testgen

int main(int argc, char** argv) { return testgen::floorMain(argc, argv); }
