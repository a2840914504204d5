// The newest S picture rows. Slot 0 holds the row being generated, slot -a the
// row generated a passes earlier, slot -(S-1) the oldest, which is the next to
// be written. The buffers are allocated once and reused by rotation.

#ifndef CORE_ROW_WINDOW_H_
#define CORE_ROW_WINDOW_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "core/test_params.h"

namespace testgen {

class RowWindow {
 public:
  // A row buffer: the digits of columns 1 .. M at bytes 0 .. M-1, zero bytes
  // after them. The row's text is what comes before the first zero byte.
  static constexpr int kRowBytes = kMaxColumns + 1;

  // REQUIRES: 1 <= side <= kMaxSide. Check allocated() before use.
  explicit RowWindow(int side)
      : side_(side), buffers_(new (std::nothrow) char[static_cast<size_t>(side) * kRowBytes]()) {}

  RowWindow(const RowWindow&) = delete;
  RowWindow& operator=(const RowWindow&) = delete;

  bool allocated() const { return buffers_ != nullptr; }
  int side() const { return side_; }

  // REQUIRES: -(side-1) <= slotNumber <= 0.
  char* slot(int slotNumber) {
    const int index = newest_ - slotNumber;
    return bufferAt(index < side_ ? index : index - side_);
  }
  char* newest() { return bufferAt(newest_); }

  // Cell j of slot 0, byte j - 1, shows `digit`.
  void setCell(int j, char digit) { newest()[j - 1] = digit; }

  // Copies `length` bytes into every slot at byte `firstByte`, from slot 0
  // up to slot -(S-1): slot -a takes them from lines + a * lineStep.
  // REQUIRES: firstByte + length <= kRowBytes - 1.
  void pasteLines(int firstByte, const char* lines, ptrdiff_t lineStep, size_t length) {
    for (int a = 0; a < side_; ++a) std::memcpy(slot(-a) + firstByte, lines + a * lineStep, length);
  }

  void clearNewest() { std::memset(newest(), 0, kRowBytes); }

  // The text of the oldest row.
  std::string_view oldestText() {
    const char* row = slot(1 - side_);
    const void* end = std::memchr(row, 0, kRowBytes);
    return std::string_view(row, end ? static_cast<const char*>(end) - row : kRowBytes);
  }

  // Every slot -a becomes slot -(a+1); the oldest buffer becomes slot 0.
  void rotate() { newest_ = newest_ == 0 ? side_ - 1 : newest_ - 1; }

 private:
  char* bufferAt(int index) { return buffers_.get() + static_cast<size_t>(index) * kRowBytes; }

  int side_;
  int newest_ = 0;  // buffer index of slot 0; slot -a is at newest_ + a, wrapped
  std::unique_ptr<char[]> buffers_;
};

}  // namespace testgen

#endif  // CORE_ROW_WINDOW_H_
