/*
 * Hashes a list of files on several threads that share one counter of the next path. Each thread
 * claims an index under the mutex, hashes without it, then stores the result in that index's slot
 * and wakes the callers waiting in take().
 */
#include "tools/file_digests.h"

#include <algorithm>
#include <utility>

namespace testgen {

FileDigests::FileDigests(std::vector<std::string> paths, unsigned threads)
    : paths_(std::move(paths)), results_(paths_.size()) {
  // No more threads than paths, so an empty list starts none.
  const size_t count = std::min<size_t>(std::max(threads, 1u), paths_.size());
  threads_.reserve(count);
  for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
}

FileDigests::~FileDigests() {
  {
    // Nothing more is started; the files being read are finished.
    const std::lock_guard lock(mutex_);
    next_ = paths_.size();
  }
  for (std::thread& thread : threads_) thread.join();
}

FileDigest FileDigests::take(size_t index) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return results_[index].has_value(); });
  return *results_[index];
}

void FileDigests::work() {
  for (;;) {
    size_t index = 0;
    {
      const std::lock_guard lock(mutex_);
      if (next_ == paths_.size()) return;
      index = next_++;
    }
    FileDigest digest = fileSha256(paths_[index]);
    {
      const std::lock_guard lock(mutex_);
      results_[index] = std::move(digest);
    }
    // Wakes all waiters, as each may be waiting for a different index.
    done_.notify_all();
  }
}

unsigned digestThreads(size_t files) {
  // hardware_concurrency() may return 0 when the count is unknown.
  const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
  return static_cast<unsigned>(std::min<size_t>(processors, std::max<size_t>(files, 1)));
}

}  // namespace testgen
