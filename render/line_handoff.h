// Hands picture lines, their digits packed into words, from the thread that
// reads them to a thread of its own that consumes them, so that the two work
// side by side: the lines are copied into a few buffers of kBatchLines lines
// each, and a buffer goes over once full. The consumer sees every line, in
// order, as it was handed over. Packed, a line is an eighth of its digits:
// what goes from one processor's cache to the other's is little.
//
// Use:
//   LineHandoff handoff(words, [&](int32_t line, std::span<const uint64_t> bits) { ... });
//   for each line: handoff.add(line, bits);
//   handoff.drain();  // every line consumed; rethrows what the consumer threw
//
// Destroyed before drain(), it drops the lines not yet consumed and stops.
// The memory is that of kBuffers batches.

#ifndef RENDER_LINE_HANDOFF_H_
#define RENDER_LINE_HANDOFF_H_

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace testgen {

class LineHandoff {
 public:
  using Consumer = std::function<void(int32_t line, std::span<const uint64_t> bits)>;

  // The lines added are each `words` words. Starts the thread.
  LineHandoff(size_t words, Consumer consumer);
  ~LineHandoff();
  LineHandoff(const LineHandoff&) = delete;
  LineHandoff& operator=(const LineHandoff&) = delete;

  // The next line, `line` one more than the last one's. Waits while every
  // buffer is full.
  void add(int32_t line, std::span<const uint64_t> bits);
  // Waits until every line added has been consumed and stops the thread;
  // rethrows what the consumer threw, after which it consumed nothing more.
  // Called again, it does the same without waiting.
  void drain();

  // Lines a batch, and the batches that exist: one being filled, the others
  // waiting or being consumed.
  static constexpr int kBatchLines = 1024;
  static constexpr int kBuffers = 4;

 private:
  struct Batch {
    int32_t first = 0;  // the line of its first digits
    int lines = 0;
    std::vector<uint64_t> bits;  // kBatchLines lines of words_ words
  };

  // Queues the batch being filled and takes a free one.
  void submit();
  void run();

  size_t words_;
  Consumer consumer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> full_;  // in the order of their lines
  std::vector<Batch> free_;
  bool closing_ = false;  // no more batches come
  bool dropping_ = false;  // those that are queued are not consumed
  std::exception_ptr failure_;
  Batch filling_;  // the reader's alone
  std::thread thread_;  // last: started once the rest exists
};

}  // namespace testgen

#endif  // RENDER_LINE_HANDOFF_H_
