// The distinct rows of the templates, as windows of S bits (the digit of the
// first column in the lowest bit), each with a number of its own: the symbols
// that the picture's columns are read in.

#ifndef FINDER_ROW_DICTIONARY_H_
#define FINDER_ROW_DICTIONARY_H_

#include <cstdint>
#include <span>
#include <vector>

namespace testgen {

// A row's symbol: 1..D for the D distinct rows, kOtherRow for any window that
// is no template row.
using RowId = uint16_t;
inline constexpr RowId kOtherRow = 0;

// Row windows are at most this wide.
inline constexpr int kMaxWindowBits = 52;

class RowDictionary {
 public:
  // rows[i] gets the id i + 1.
  // REQUIRES: the rows are distinct, each below 2^kMaxWindowBits, and at
  //   most 2^(64 - kMaxWindowBits) - 1 of them.
  explicit RowDictionary(std::span<const uint64_t> rows);

  // The id of `window`, or kOtherRow.
  RowId find(uint64_t window) const {
    // Most windows of a picture are no template row, and most of those
    // begin unlike every template row: one bit tells.
    const uint64_t beginning = window & beginningMask_;
    if ((beginnings_[beginning >> 6] >> (beginning & 63) & 1) == 0) return kOtherRow;
    for (size_t slot = slotOf(window);; slot = (slot + 1) & slotMask_) {
      const uint64_t entry = table_[slot];
      // An empty slot is entry 0, which gives kOtherRow in either branch.
      if (((entry ^ window) & kWindowMask) == 0) return static_cast<RowId>(entry >> kMaxWindowBits);
      if (entry == 0) return kOtherRow;
    }
  }

  int size() const { return size_; }

 private:
  static constexpr uint64_t kWindowMask = (uint64_t{1} << kMaxWindowBits) - 1;

  size_t slotOf(uint64_t window) const {
    return static_cast<size_t>((window * 0x9E3779B97F4A7C15) >> shift_);
  }

  // The first digits of a window that the bitmap of beginnings looks at.
  static constexpr int kBeginningBits = 16;

  int size_;
  uint64_t beginningMask_;
  std::vector<uint64_t> beginnings_;  // bit b: some row begins with the digits b
  int shift_;
  size_t slotMask_;
  // Each slot holds a row in its low kMaxWindowBits bits and its id above
  // them, or 0 when empty: one load answers a look-up.
  std::vector<uint64_t> table_;
};

}  // namespace testgen

#endif  // FINDER_ROW_DICTIONARY_H_
