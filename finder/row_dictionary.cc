#include "finder/row_dictionary.h"

#include <utility>

namespace testgen {

namespace {

// Odd multipliers for the hash, tried in turn until the rows fit.
constexpr uint64_t kMultipliers[] = {0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9,
                                     0xD6E8FEB86659FD93, 0xFF51AFD7ED558CCD, 0xC4CEB9FE1A85EC53,
                                     0x94D049BB133111EB, 0xBF58476D1CE4E5B9};

// How often a row may push another out of its slot before a filling is
// given up.
constexpr int kMaxMoves = 500;

}  // namespace

RowDictionary::RowDictionary(std::span<const uint64_t> rows)
    : size_(static_cast<int>(rows.size())) {
  // Each half at least as large as the rows, and of two slots at least (a
  // shift by 64 bits is undefined); a table in which the rows fit with no
  // multiplier is doubled.
  int bits = 1;
  while ((size_t{1} << bits) < rows.size()) ++bits;
  for (;; ++bits) {
    for (const uint64_t multiplier : kMultipliers) {
      if (fill(rows, bits, multiplier)) return;
    }
  }
}

// Cuckoo hashing: a row whose slots are both taken pushes out the row in
// one of them, which moves to its other slot, and so on.
bool RowDictionary::fill(std::span<const uint64_t> rows, int bits, uint64_t multiplier) {
  bits_ = bits;
  halfMask_ = (size_t{1} << bits) - 1;
  multiplier_ = multiplier;
  table_.assign(size_t{2} << bits, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    uint64_t entry = rows[i] | (uint64_t{i + 1} << kMaxWindowBits);
    int choice = 0;
    for (int move = 0;; ++move) {
      if (move == kMaxMoves) return false;
      std::swap(entry, table_[slotOf(entry & kWindowMask, choice)]);
      if (entry == 0) break;
      // The row pushed out of one half goes to its slot in the other.
      choice = 1 - choice;
    }
  }
  return true;
}

}  // namespace testgen
