#include "tools/file_digests.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace testgen {

FileDigests::FileDigests(unsigned threads) {
  try {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // The threads that did start are enough; with none, take() hashes.
  } catch (const std::bad_alloc&) {
  }
}

FileDigests::~FileDigests() {
  {
    // Nothing more is started; the files being read are finished.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  added_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void FileDigests::add(std::string path) {
  {
    const std::lock_guard lock(mutex_);
    slots_.emplace_back().path = std::move(path);
  }
  added_.notify_one();
}

size_t FileDigests::pending() const {
  const std::lock_guard lock(mutex_);
  return slots_.size();
}

FileDigest FileDigests::take() {
  std::unique_lock lock(mutex_);
  Slot& oldest = slots_.front();
  if (!oldest.started) {
    // No thread has come to it: the caller hashes it rather than wait.
    ++next_;
    hashUnlocked(oldest, lock);
  }
  done_.wait(lock, [&] { return oldest.digest.has_value() || oldest.failure; });
  const std::exception_ptr failure = oldest.failure;
  std::optional<FileDigest> digest = std::move(oldest.digest);
  slots_.pop_front();
  ++taken_;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
  return std::move(*digest);
}

// A thread must not throw: a failed allocation is kept in the slot.
void FileDigests::hashUnlocked(Slot& slot, std::unique_lock<std::mutex>& lock) {
  slot.started = true;
  const std::string& path = slot.path;
  lock.unlock();
  std::optional<FileDigest> digest;
  std::exception_ptr failure;
  try {
    digest = fileSha256(path);
  } catch (const std::bad_alloc&) {
    failure = std::current_exception();
  }
  lock.lock();
  slot.digest = std::move(digest);
  slot.failure = failure;
}

void FileDigests::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    added_.wait(lock, [&] { return stopping_ || next_ < taken_ + slots_.size(); });
    if (stopping_) return;
    const size_t index = next_++;
    hashUnlocked(slots_[index - taken_], lock);
    done_.notify_all();
  }
}

unsigned digestThreads() { return std::max(std::thread::hardware_concurrency(), 1u); }

}  // namespace testgen
