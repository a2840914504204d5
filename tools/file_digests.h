// The SHA-256 of many files at once: the caller adds the files one by one,
// each is read and hashed by one of a few threads, and the caller takes the
// results in the order of the files, each as soon as it is there. Only the
// files added and not yet taken are held, so that a caller that takes as it
// adds, a few files ahead, needs memory for those few whatever their number.

#ifndef TOOLS_FILE_DIGESTS_H_
#define TOOLS_FILE_DIGESTS_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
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
  // Starts up to `threads` threads. Where the system cannot start one (its
  // memory is short), the files are hashed by take() instead.
  explicit FileDigests(unsigned threads);
  // Waits for the threads, which finish the files they have started.
  ~FileDigests();
  FileDigests(const FileDigests&) = delete;
  FileDigests& operator=(const FileDigests&) = delete;

  // Adds a file to hash after those added before it.
  void add(std::string path);

  // The files added and not yet taken.
  size_t pending() const;

  // The digest of the oldest file added and not yet taken, waiting until it
  // is there. Throws std::bad_alloc when the memory to hash it was not to
  // be had. REQUIRES: pending() > 0.
  FileDigest take();

 private:
  struct Slot {
    std::string path;
    bool started = false;
    std::optional<FileDigest> digest;
    std::exception_ptr failure;  // a failed allocation while hashing
  };

  void work();
  // Starts `slot` and hashes its file with `lock` let go meanwhile; the
  // result is in the slot when `lock` holds the mutex again. A slot keeps its
  // place in slots_ until it is taken, which is only once its result is there.
  // REQUIRES: `lock` holds mutex_.
  static void hashUnlocked(Slot& slot, std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable added_;
  std::condition_variable done_;
  std::deque<Slot> slots_;  // from the oldest not taken on; guarded by mutex_
  size_t taken_ = 0;        // the slots taken before slots_[0]; guarded by mutex_
  size_t next_ = 0;         // the index of the next slot to start; guarded by mutex_
  bool stopping_ = false;   // guarded by mutex_
  std::vector<std::thread> threads_;
};

// The threads to hash with on this machine: one a processor.
unsigned digestThreads();

}  // namespace testgen

#endif  // TOOLS_FILE_DIGESTS_H_
