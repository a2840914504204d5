// The SHA-256 of bytes in memory, of bytes that arrive piece by piece, or of
// a file, computed with OpenSSL's libcrypto, which uses the processor's SHA
// instructions where it has them.

#ifndef TOOLS_SHA256_DIGEST_H_
#define TOOLS_SHA256_DIGEST_H_

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace testgen {

inline constexpr size_t kSha256Bytes = 32;
using Sha256 = std::array<unsigned char, kSha256Bytes>;

// The digest as 64 lower-case hexadecimal digits.
std::string hexDigits(const Sha256& digest);

Sha256 bytesSha256(std::string_view bytes);

// The digest of bytes added piece by piece, so that a file can be hashed in
// the pass that reads it, each piece while it is at hand. The library fails
// only when it has no memory: that throws std::bad_alloc.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void add(std::string_view bytes);
  // The digest of everything added. REQUIRES: called once, last.
  Sha256 finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// A file that could not be opened or read to its end, with the errno.
struct DigestFailure {
  int error = 0;
};

// The SHA-256 of the file at `path`, read to its end; "-" is standard input.
std::variant<Sha256, DigestFailure> fileSha256(const std::string& path);

}  // namespace testgen

#endif  // TOOLS_SHA256_DIGEST_H_
