#include "tools/sha256_digest.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <memory>
#include <new>

namespace testgen {
namespace {

// Large enough that the system calls cost little beside the hashing, small
// enough to stay in the processor's cache between the read and the hash.
constexpr size_t kReadBlockBytes = size_t{64} << 10;

constexpr std::string_view kStandardInputPath = "-";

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

// The library fails only when it has no memory (or has no SHA-256 at all,
// which no working install lacks), and no input can cause that: it is the
// failed allocation that the tool reports, not a result.
void require(int succeeded) {
  if (succeeded != 1) throw std::bad_alloc();
}

}  // namespace

struct Sha256Stream::Context {
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) {
  if (context_->digest == nullptr) throw std::bad_alloc();
  require(EVP_DigestInit_ex(context_->digest, EVP_sha256(), nullptr));
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::add(std::string_view bytes) {
  require(EVP_DigestUpdate(context_->digest, bytes.data(), bytes.size()));
}

Sha256 Sha256Stream::finish() {
  Sha256 digest{};
  unsigned int length = 0;
  require(EVP_DigestFinal_ex(context_->digest, digest.data(), &length));
  if (length != digest.size()) throw std::bad_alloc();
  return digest;
}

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
  Sha256Stream digest;
  digest.add(bytes);
  return digest.finish();
}

std::variant<Sha256, DigestFailure> fileSha256(const std::string& path) {
  const bool standardInput = path == kStandardInputPath;
  const Descriptor file(standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC),
                        !standardInput);
  if (file.get() < 0) return DigestFailure{errno};
  // Read-ahead in large steps; the advice is a hint, and its failure (a
  // pipe) changes nothing.
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  Sha256Stream digest;
  const std::unique_ptr<char[]> block(new char[kReadBlockBytes]);
  for (;;) {
    const ssize_t got = ::read(file.get(), block.get(), kReadBlockBytes);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return DigestFailure{errno};
    }
    digest.add(std::string_view(block.get(), static_cast<size_t>(got)));
  }
  return digest.finish();
}

}  // namespace testgen
