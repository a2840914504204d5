#include "tools/sha256_digest.h"

#include <errno.h>
#include <fcntl.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

namespace testgen {
namespace {

// Large enough that the system calls cost little beside the hashing, small
// enough to stay in the processor's cache between the read and the hash.
constexpr size_t kReadBlockBytes = size_t{64} << 10;

constexpr std::string_view kStandardInputPath = "-";

// The one context of a digest. Nettle's SHA-256 cannot fail: it allocates
// nothing and takes any bytes.
class Context {
 public:
  Context() { sha256_init(&context_); }
  void update(const void* bytes, size_t size) {
    sha256_update(&context_, size, static_cast<const uint8_t*>(bytes));
  }
  Sha256 finish() {
    Sha256 digest{};
    sha256_digest(&context_, digest.size(), digest.data());
    return digest;
  }

 private:
  sha256_ctx context_;
};

class Descriptor {
 public:
  explicit Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~Descriptor() {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

}  // namespace

std::string hexDigits(const Sha256& digest) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(2 * digest.size());
  for (const unsigned char byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  }
  return text;
}

Sha256 bytesSha256(std::string_view bytes) {
  Context context;
  context.update(bytes.data(), bytes.size());
  return context.finish();
}

std::variant<Sha256, DigestFailure> fileSha256(const std::string& path) {
  const bool standardInput = path == kStandardInputPath;
  const Descriptor file(standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC),
                        !standardInput);
  if (file.get() < 0) return DigestFailure{errno};
  // Read-ahead in large steps; the advice is a hint, and its failure (a
  // pipe) changes nothing.
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  Context context;
  const std::unique_ptr<unsigned char[]> block(new unsigned char[kReadBlockBytes]);
  for (;;) {
    const ssize_t got = ::read(file.get(), block.get(), kReadBlockBytes);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return DigestFailure{errno};
    }
    context.update(block.get(), static_cast<size_t>(got));
  }
  return context.finish();
}

}  // namespace testgen
