// The SHA-256 of bytes that arrive piece by piece, with OpenSSL's libcrypto
// as the tools' checksums use it: so that a file is hashed in the same pass
// that reads it, each piece while it is at hand.

#ifndef VIEW_SHA256_STREAM_H_
#define VIEW_SHA256_STREAM_H_

#include <memory>
#include <string_view>

#include "tools/sha256_digest.h"

namespace testgen {

class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void add(std::string_view bytes);
  // The digest of everything added. The stream is done with then.
  Sha256 finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace testgen

#endif  // VIEW_SHA256_STREAM_H_
