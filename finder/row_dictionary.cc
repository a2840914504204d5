#include "finder/row_dictionary.h"

namespace testgen {

RowDictionary::RowDictionary(std::span<const uint64_t> rows)
    : size_(static_cast<int>(rows.size())),
      beginningMask_((uint64_t{1} << kBeginningBits) - 1),
      beginnings_((size_t{1} << kBeginningBits) / 64, 0) {
  // A row narrower than the bitmap's digits has zeros above its side, as
  // has every window of its width.
  for (const uint64_t row : rows) {
    const uint64_t beginning = row & beginningMask_;
    beginnings_[beginning >> 6] |= uint64_t{1} << (beginning & 63);
  }
  // At most a quarter of the slots taken: a window that is no template row,
  // the common case, mostly meets an empty slot at once.
  int bits = 4;
  while ((size_t{1} << bits) < 4 * rows.size()) ++bits;
  shift_ = 64 - bits;
  slotMask_ = (size_t{1} << bits) - 1;
  table_.assign(size_t{1} << bits, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    size_t slot = slotOf(rows[i]);
    while (table_[slot] != 0) slot = (slot + 1) & slotMask_;
    table_[slot] = rows[i] | (uint64_t{i + 1} << kMaxWindowBits);
  }
}

}  // namespace testgen
