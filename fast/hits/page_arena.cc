#include "fast/hits/page_arena.h"

#include <sys/mman.h>

#include <cstdint>

namespace testgen {

PageArena::PageArena(size_t ordinaryBytes, size_t hugeBytes) {
  ordinary_.capacity = roomFor(ordinaryBytes);
  huge_.capacity = (hugeBytes + kHugePage - 1) / kHugePage * kHugePage;
  // A huge page more than the huge part, so that it can start at a huge page
  // boundary: the system makes huge pages only of aligned ones.
  mappingSize_ = ordinary_.capacity + (huge_.capacity > 0 ? huge_.capacity + kHugePage : 0);
  if (mappingSize_ == 0) mappingSize_ = kAlignment;
  void* mapping = ::mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) {
    ordinary_ = huge_ = Part{};
    mappingSize_ = 0;
    return;
  }
  mapping_ = static_cast<char*>(mapping);
  ordinary_.base = mapping_;
  if (huge_.capacity > 0) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(mapping_ + ordinary_.capacity);
    huge_.base = mapping_ + ordinary_.capacity + (kHugePage - end % kHugePage) % kHugePage;
#if defined(MADV_HUGEPAGE)
    // Only advice: where the system makes no huge pages, these are ordinary ones.
    ::madvise(huge_.base, huge_.capacity, MADV_HUGEPAGE);
#endif
  }
}

PageArena::~PageArena() {
  if (mapping_ != nullptr) ::munmap(mapping_, mappingSize_);
}

void* PageArena::take(size_t bytes, Pages pages) {
  Part& from = part(pages);
  const size_t size = roomFor(bytes);
  if (size < bytes || size > from.capacity - from.used) return nullptr;
  void* taken = from.base + from.used;
  from.used += size;
  return taken;
}

size_t PageArena::room(Pages pages) const {
  const Part& of = pages == Pages::kHuge ? huge_ : ordinary_;
  return of.capacity - of.used;
}

}  // namespace testgen
