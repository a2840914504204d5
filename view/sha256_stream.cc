/*
 * Keeps one libcrypto digest context, started in the constructor, fed by add() and closed by
 * finish(), and turns a result other than 1 into an exception.
 */
#include "view/sha256_stream.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace testgen {

namespace {

// libcrypto fails only without memory or without SHA-256 at all.
void require(int result) {
  if (result != 1) throw std::runtime_error("libcrypto cannot compute SHA-256");
}

}  // namespace

struct Sha256Stream::Context {
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) {
  // The null context takes the same path as a failed call; context_ is already built here, so its
  // destructor still runs when this throws.
  if (context_->digest == nullptr) require(0);
  require(EVP_DigestInit_ex(context_->digest, EVP_sha256(), nullptr));
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::add(std::string_view bytes) {
  require(EVP_DigestUpdate(context_->digest, bytes.data(), bytes.size()));
}

Sha256 Sha256Stream::finish() {
  Sha256 digest{};
  unsigned int size = 0;
  require(EVP_DigestFinal_ex(context_->digest, digest.data(), &size));
  return digest;
}

}  // namespace testgen
