#include "finder/row_dictionary.h"

namespace testgen {

RowDictionary::RowDictionary(std::span<const uint64_t> rows)
    : size_(static_cast<int>(rows.size())) {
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
