/*
 * Moves batches round a loop between two threads: the reader fills one and queues it in full_, and
 * the consuming thread gives it back through free_, so buffers are reused. The mutex guards both
 * lists, the flags and the failure while both threads run; filling_ needs no lock. drain() must
 * come after the last add(), as it gives away the buffer being filled and ends the thread.
 */
#include "render/line_handoff.h"

#include <algorithm>
#include <utility>

namespace testgen {

LineHandoff::LineHandoff(size_t words, Consumer consumer)
    : words_(words), consumer_(std::move(consumer)) {
  const size_t size = static_cast<size_t>(kBatchLines) * words_;
  filling_.bits.resize(size);
  for (int b = 1; b < kBuffers; ++b) free_.push_back({0, 0, std::vector<uint64_t>(size)});
  thread_ = std::thread([this] { run(); });
}

// A batch already being consumed is finished first, as run() looks at dropping_ only between
// batches.
LineHandoff::~LineHandoff() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    dropping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void LineHandoff::add(int32_t line, std::span<const uint64_t> bits) {
  if (filling_.lines == 0) filling_.first = line;
  std::copy(bits.begin(), bits.end(),
            filling_.bits.begin() + static_cast<ptrdiff_t>(filling_.lines * words_));
  if (++filling_.lines == kBatchLines) submit();
}

void LineHandoff::submit() {
  std::unique_lock<std::mutex> lock(mutex_);
  full_.push_back(std::move(filling_));
  changed_.notify_all();
  changed_.wait(lock, [this] { return !free_.empty(); });
  filling_ = std::move(free_.back());
  free_.pop_back();
  // A recycled buffer still carries the count of its last use.
  filling_.lines = 0;
}

void LineHandoff::drain() {
  if (!thread_.joinable()) {
    if (failure_) std::rethrow_exception(failure_);
    return;
  }
  // Of 1500 lines, 1024 went through submit() and the last 476 go here, with no need to wait for a
  // free buffer.
  if (filling_.lines > 0) {
    const std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(std::move(filling_));
    filling_.lines = 0;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  if (failure_) std::rethrow_exception(failure_);
}

void LineHandoff::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !full_.empty() || closing_; });
    if (full_.empty() || dropping_) return;
    Batch batch = std::move(full_.front());
    full_.pop_front();
    // After a failure batches are still taken and returned unconsumed; otherwise submit() could
    // wait for a free one for ever.
    const bool consume = !failure_;
    lock.unlock();
    if (consume) {
      try {
        for (int i = 0; i < batch.lines; ++i) {
          consumer_(batch.first + i,
                    std::span<const uint64_t>(batch.bits.data() + static_cast<size_t>(i) * words_,
                                              words_));
        }
      } catch (...) {
        const std::lock_guard<std::mutex> failed(mutex_);
        failure_ = std::current_exception();
      }
    }
    lock.lock();
    free_.push_back(std::move(batch));
    changed_.notify_all();
  }
}

}  // namespace testgen
