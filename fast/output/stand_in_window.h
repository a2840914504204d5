// The row window of the fast path: the newest S picture rows, in slots
// numbered as those of RowWindow, where a row may be left to a line that
// stands in for it (the line of a row in which nothing happens) with a few
// cells changed, and is copied into its slot only when something asks for
// the slot.

#ifndef FAST_OUTPUT_STAND_IN_WINDOW_H_
#define FAST_OUTPUT_STAND_IN_WINDOW_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "core/row_window.h"
#include "core/test_params.h"
#include "cpu/extensions.h"

namespace testgen {

class StandInWindow {
 public:
  // A cell of a row that shows another digit than the line standing in for it.
  struct CellChange {
    int16_t column;
    char digit;
  };
  // The changes a stand-in keeps; a row with more takes the line's digits
  // into its slot.
  static constexpr int kMaxChanges = 6;

  static constexpr int kRowBytes = RowWindow::kRowBytes;

  // The kernel that copies lines of 32 bytes or more in a paste, in the
  // form chosen for the run; its arguments are those of pasteLines().
  struct Kernels {
    void (StandInWindow::*pasteLinesOf32)(int firstByte, const char* lines, ptrdiff_t lineStep,
                                          size_t length);
  };
  // The widest form that `extensions` run.
  static Kernels kernelsFor(const Extensions& extensions);

  // Pastes copy with `kernels`.
  // REQUIRES: 1 <= side <= kMaxSide. Check allocated() before use.
  StandInWindow(int side, const Kernels& kernels)
      : side_(side),
        oldest_(side - 1),
        kernels_(kernels),
        buffers_(new (std::nothrow) char[static_cast<size_t>(side) * kStride]()) {}

  StandInWindow(const StandInWindow&) = delete;
  StandInWindow& operator=(const StandInWindow&) = delete;

  bool allocated() const { return buffers_ != nullptr; }
  int side() const { return side_; }

  // REQUIRES: -(side-1) <= slotNumber <= 0.
  char* slot(int slotNumber) { return rowAt(indexOf(slotNumber)); }
  char* newest() { return rowAt(newest_); }
  char* oldest() { return rowAt(oldest_); }

  // Row i in slot 0 is `line`, its `columns` digits and its line end, which
  // stands in for the row: the digits are copied into the slot only when it
  // is first asked for. `line` stays unchanged while the row is in the window.
  void standIn(const char* line, int columns) {
    standIns_[newest_] = line;
    standInColumns_ = static_cast<size_t>(columns);
  }

  // Copies `length` bytes into every slot at byte `firstByte`, from slot 0
  // up to slot -(S-1): slot -a takes them from lines + a * lineStep.
  // REQUIRES: length <= kMaxSide; firstByte + length <= kRowBytes - 1.
  void pasteLines(int firstByte, const char* lines, ptrdiff_t lineStep, size_t length) {
    static_assert(kMaxSide <= 64);
    // A paste copies dozens of short lines: two overlapping copies of a
    // fixed size cost less than a call of memcpy each.
    if (length >= 32) {
      (this->*kernels_.pasteLinesOf32)(firstByte, lines, lineStep, length);
    } else if (length >= 16) {
      pasteLinesWith(firstByte, lines, lineStep, [length](char* to, const char* from) {
        std::memcpy(to, from, 16);
        std::memcpy(to + length - 16, from + length - 16, 16);
      });
    } else {
      pasteLinesWith(firstByte, lines, lineStep, [length](char* to, const char* from) {
        for (size_t n = 0; n < length; ++n) to[n] = from[n];
      });
    }
  }

  // The line that stands in for the oldest row, or nullptr when its slot
  // holds it.
  const char* oldestStandIn() const { return standIns_[oldest_]; }

  // Where the oldest row differs from the line that stands in for it, by
  // column from left to right.
  std::span<const CellChange> oldestChanges() const {
    const int index = oldest_;
    return {changes_[index].data(), changeCounts_[index]};
  }

  // Cell j of slot 0, byte j - 1, shows `digit`. A row that a line stands
  // in for stays so where the line shows that digit, and where a few cells
  // left to right show others, which it keeps as changes to the line.
  void setCell(int j, char digit) {
    const int index = newest_;
    if (const char* line = standIns_[index]) {
      uint8_t& count = changeCounts_[index];
      if (count == 0 || changes_[index][count - 1].column < j) {
        if (line[j - 1] == digit) return;
        if (count < kMaxChanges) {
          changes_[index][count++] = {static_cast<int16_t>(j), digit};
          return;
        }
      }
    }
    rowAt(index)[j - 1] = digit;
  }

  // Every slot -a becomes slot -(a+1); the oldest buffer becomes slot 0.
  void rotate() {
    newest_ = oldest_;
    oldest_ = newest_ == 0 ? side_ - 1 : newest_ - 1;
    standIns_[newest_] = nullptr;
    changeCounts_[newest_] = 0;
  }

 private:
  // kRowBytes rounded up to whole cache lines, and one line more: slots whose
  // addresses differ by a multiple of 4 KiB would make the copies of rows
  // wait on false dependencies between their loads and stores.
  static constexpr size_t kStride = 1088;

  // pasteLines with each line copied by copyLine(to, from).
  template <class CopyLine>
  void pasteLinesWith(int firstByte, const char* lines, ptrdiff_t lineStep, CopyLine copyLine) {
    // The slots from the newest to the last buffer, then from the first on.
    int index = newest_;
    for (const int end : {side_, newest_}) {
      char* to = buffers_.get() + static_cast<size_t>(index) * kStride + firstByte;
      for (; index < end; ++index, to += kStride, lines += lineStep) {
        if (standIns_[static_cast<size_t>(index)] != nullptr) rowAt(index);
        copyLine(to, lines);
      }
      index = 0;
    }
  }

  // pasteLines for lines of 32 to 63 bytes, in two copies of 32 bytes, each
  // one load and one store of an AVX2 vector (the compiler's copies of 32
  // bytes take two of each). REQUIRES: the processor runs AVX2.
  void pasteLinesOf32Avx2(int firstByte, const char* lines, ptrdiff_t lineStep, size_t length);
  void pasteLinesOf32Serially(int firstByte, const char* lines, ptrdiff_t lineStep, size_t length);

  // The row in buffer `index`, its stand-in and the changes to it copied
  // into it first where it has one.
  char* rowAt(int index) {
    char* row = buffers_.get() + static_cast<size_t>(index) * kStride;
    if (standIns_[index] != nullptr) {
      std::memcpy(row, standIns_[index], standInColumns_);
      for (int n = 0; n < changeCounts_[index]; ++n) {
        const CellChange& change = changes_[index][n];
        row[change.column - 1] = change.digit;
      }
      standIns_[index] = nullptr;
      changeCounts_[index] = 0;
    }
    return row;
  }

  int indexOf(int slotNumber) const {
    const int index = newest_ - slotNumber;
    return index >= side_ ? index - side_ : index;
  }

  int side_;
  int newest_ = 0;  // buffer index of slot 0; slot -a is at newest_ + a, wrapped
  int oldest_;      // that of slot -(S-1), the one before newest_, wrapped
  Kernels kernels_;
  std::unique_ptr<char[]> buffers_;
  // By buffer index: the line standing in for the row, and the changes to it.
  std::array<const char*, kMaxSide> standIns_{};
  std::array<std::array<CellChange, kMaxChanges>, kMaxSide> changes_{};
  std::array<uint8_t, kMaxSide> changeCounts_{};
  size_t standInColumns_ = 0;
};

}  // namespace testgen

#endif  // FAST_OUTPUT_STAND_IN_WINDOW_H_
