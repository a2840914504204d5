// The SHA-256 of many files at once: each file is read and hashed by one of
// a few threads, while the caller takes the results in the order of the
// files, each as soon as it is there.

#ifndef TOOLS_FILE_DIGESTS_H_
#define TOOLS_FILE_DIGESTS_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "tools/sha256_digest.h"

namespace testgen {

using FileDigest = std::variant<Sha256, DigestFailure>;

class FileDigests {
 public:
  // Starts hashing `paths` on up to `threads` threads (at least one).
  FileDigests(std::vector<std::string> paths, unsigned threads);
  // Waits for the threads, which finish the files they have started.
  ~FileDigests();
  FileDigests(const FileDigests&) = delete;
  FileDigests& operator=(const FileDigests&) = delete;

  // The digest of paths[index], waiting until it is there.
  FileDigest take(size_t index);

 private:
  void work();

  const std::vector<std::string> paths_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::optional<FileDigest>> results_;  // guarded by mutex_
  size_t next_ = 0;                                 // the next path to start; guarded by mutex_
  std::vector<std::thread> threads_;
};

// The threads to hash `files` files with on this machine: one a file, up to
// the processors there are.
unsigned digestThreads(size_t files);

}  // namespace testgen

#endif  // TOOLS_FILE_DIGESTS_H_
