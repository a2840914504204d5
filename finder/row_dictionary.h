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
    // A row lies in one of its two slots. An empty slot is 0, which gives id
    // 0 = kOtherRow where it compares equal: no branch, whatever the window.
    const uint64_t hash = window * multiplier_;
    const uint64_t first = table_[firstSlot(hash)];
    const uint64_t second = table_[secondSlot(hash)];
    const uint64_t id = (((first ^ window) & kWindowMask) == 0 ? first >> kMaxWindowBits : 0) |
                        (((second ^ window) & kWindowMask) == 0 ? second >> kMaxWindowBits : 0);
    return static_cast<RowId>(id);
  }

  int size() const { return size_; }

 private:
  static constexpr uint64_t kWindowMask = (uint64_t{1} << kMaxWindowBits) - 1;

  // The two slots of a window, one in each half of the table, from two
  // ranges of bits of one product.
  size_t firstSlot(uint64_t hash) const { return static_cast<size_t>(hash >> (64 - bits_)); }
  size_t secondSlot(uint64_t hash) const {
    return (static_cast<size_t>(hash >> (64 - 2 * bits_)) & halfMask_) | (halfMask_ + 1);
  }
  size_t slotOf(uint64_t window, int choice) const {
    const uint64_t hash = window * multiplier_;
    return choice == 0 ? firstSlot(hash) : secondSlot(hash);
  }
  // Fills the table with two halves of 2^bits slots each; false when the
  // rows do not fit.
  bool fill(std::span<const uint64_t> rows, int bits, uint64_t multiplier);

  int size_;
  int bits_ = 0;
  size_t halfMask_ = 0;
  uint64_t multiplier_ = 0;
  // Each slot holds a row in its low kMaxWindowBits bits and its id above
  // them, or 0 when empty.
  std::vector<uint64_t> table_;
};

}  // namespace testgen

#endif  // FINDER_ROW_DICTIONARY_H_
