#include "fast/hits/huge_page_arena.h"

#include <sys/mman.h>

#include <cstdint>
#include <functional>

namespace testgen {

HugePageArena::HugePageArena(size_t capacity) {
  capacity_ = (capacity + kHugePage - 1) / kHugePage * kHugePage;
  // A huge page more than asked for, so that the arena can start at a huge
  // page boundary: the system makes huge pages only of aligned ones.
  mappingSize_ = capacity_ + kHugePage;
  void* mapping =
      mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    capacity_ = mappingSize_ = 0;
    return;
  }
  mapping_ = static_cast<char*>(mapping);
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapping_);
  base_ = mapping_ + ((kHugePage - start % kHugePage) % kHugePage);
#if defined(MADV_HUGEPAGE)
  // Only advice: where the system makes no huge pages, the arena's pages
  // are ordinary ones.
  madvise(base_, capacity_, MADV_HUGEPAGE);
#endif
}

HugePageArena::~HugePageArena() {
  if (mapping_ != nullptr) munmap(mapping_, mappingSize_);
}

void* HugePageArena::take(size_t bytes) {
  const size_t size = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  if (size < bytes || size > capacity_ - used_) return nullptr;
  void* taken = base_ + used_;
  used_ += size;
  return taken;
}

bool HugePageArena::owns(const void* address) const {
  const std::less<const void*> before;
  return base_ != nullptr && !before(address, base_) && before(address, base_ + capacity_);
}

}  // namespace testgen
